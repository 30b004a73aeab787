#pragma once
// The one box that reports a failing control call: the control's reason, error icon, the
// program's caption. Every handler whose call fails ends here, so no failure is silent.
namespace editor {
class EditorControl;
void showControlError(const EditorControl& control);
}
