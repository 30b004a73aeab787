/*
 * Sends every desktop request to one switchable DesktopServices object: the installed replacement
 * when one is set, else a function-local QtDesktopServices built on the first call. The shorthands
 * go through the same choice.
 */
#include "desktop/DesktopServices.h"

#include "common/ProgramPaths.h"
#include "desktop/QtDesktopServices.h"

namespace desktop {

namespace {
DesktopServices* installed = nullptr;
}

DesktopServices& services()
{
    static QtDesktopServices real;
    return installed ? *installed : real;
}

void installServices(DesktopServices* replacement)
{
    installed = replacement;
}

MessageResult showMessage(const QString& text, const QString& caption, MessageIcon icon, MessageButtons buttons)
{
    return services().messageBox(text, caption, icon, buttons);
}

void startSiblingProgram(const QString& fileName, const QStringList& arguments)
{
    // The sibling's full path is built from the program folder, so the current directory plays no
    // part.
    services().startProgram(common::joinPath(common::programFolder(), fileName), arguments);
}

} // namespace desktop
