/*
 * Shows the control's last error in an error box captioned with the editor's name.
 */
#include "editor/ControlError.h"

#include "desktop/DesktopServices.h"
#include "editor/EditorControl.h"

namespace editor {

void showControlError(const EditorControl& control)
{
    desktop::showMessage(control.lastError(), QStringLiteral("Orvane Audio Editor"), desktop::MessageIcon::Error);
}

} // namespace editor
