/*
 * Implements the desktop services on Qt. Each box and dialog is parented to the current modal
 * window or, failing that, the active window, so it opens over whatever the user is looking at.
 * Message icons and button sets are mapped onto QMessageBox's enums, and the clicked button is
 * mapped back. The file dialogs return Qt's results unchanged, so a cancel gives the empty string
 * or list.
 */
#include "desktop/QtDesktopServices.h"

#include "common/ProgramPaths.h"

#include <QApplication>
#include <QColorDialog>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QProcess>
#include <QUrl>

namespace desktop {

namespace {

// A modal dialog wins over the active window, so a box raised from inside a dialog is owned by
// that dialog; with neither, the null owner makes the box top-level.
QWidget* owner()
{
    QWidget* active = QApplication::activeModalWidget();
    return active ? active : QApplication::activeWindow();
}

QMessageBox::Icon toQt(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Information: return QMessageBox::Information;
    case MessageIcon::Warning: return QMessageBox::Warning;
    case MessageIcon::Error: return QMessageBox::Critical;
    case MessageIcon::Question: return QMessageBox::Question;
    case MessageIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons toQt(MessageButtons buttons)
{
    switch (buttons) {
    case MessageButtons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case MessageButtons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case MessageButtons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MessageButtons::Ok: break;
    }
    return QMessageBox::Ok;
}

} // namespace

MessageResult QtDesktopServices::messageBox(const QString& text, const QString& caption, MessageIcon icon,
                                            MessageButtons buttons)
{
    QMessageBox box(toQt(icon), caption, text, toQt(buttons), owner());
    // exec returns the standard button that was pressed.
    switch (box.exec()) {
    case QMessageBox::Cancel: return MessageResult::Cancel;
    case QMessageBox::Yes: return MessageResult::Yes;
    case QMessageBox::No: return MessageResult::No;
    case QMessageBox::Ok: return MessageResult::Ok;
    // Any other result falls to the answer below, which is picked by the button set: Ok for a lone
    // OK, No for YesNo, and Cancel for OkCancel and YesNoCancel.
    default: break;
    }
    // Closed with the title bar or Escape: the box's "no" answer.
    return buttons == MessageButtons::Ok ? MessageResult::Ok
         : buttons == MessageButtons::YesNo ? MessageResult::No
                                            : MessageResult::Cancel;
}

QString QtDesktopServices::openFileName(const QString& caption, const QString& folder, const QString& filter)
{
    return QFileDialog::getOpenFileName(owner(), caption, folder, filter);
}

QStringList QtDesktopServices::openFileNames(const QString& caption, const QString& folder, const QString& filter)
{
    return QFileDialog::getOpenFileNames(owner(), caption, folder, filter);
}

QString QtDesktopServices::saveFileName(const QString& caption, const QString& folder, const QString& filter,
                                        ReplaceQuestion question)
{
    // When the caller asks about replacing, Qt's own overwrite confirmation is switched off, so
    // the user is never asked twice.
    const QFileDialog::Options options =
        question == ReplaceQuestion::Caller ? QFileDialog::DontConfirmOverwrite : QFileDialog::Options();
    // The null selected-filter pointer means the filter the user picked is not reported back.
    return QFileDialog::getSaveFileName(owner(), caption, folder, filter, nullptr, options);
}

QString QtDesktopServices::folderName(const QString& caption, const QString& folder)
{
    // ShowDirsOnly hides files, so only a folder can be chosen; a cancel gives an empty string.
    return QFileDialog::getExistingDirectory(owner(), caption, folder, QFileDialog::ShowDirsOnly);
}

std::optional<QColor> QtDesktopServices::colour(const QColor& initial)
{
    const QColor chosen = QColorDialog::getColor(initial, owner());
    // QColorDialog gives an invalid colour when cancelled, which is reported here as no value.
    if (!chosen.isValid())
        return std::nullopt;
    return chosen;
}

bool QtDesktopServices::openPath(const QString& path)
{
    // fromLocalFile makes a file URL from the path, so spaces or '#' in a name are not read as URL
    // syntax.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool QtDesktopServices::startProgram(const QString& program, const QStringList& arguments)
{
    // The program runs directly: no shell ever sees the file name.
    return QProcess::startDetached(program, arguments);
}

} // namespace desktop
