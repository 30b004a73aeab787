#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <optional>

namespace desktop {

enum class ReplaceQuestion { Dialog, Caller };
enum class MessageIcon { None, Information, Warning, Error, Question };
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MessageResult { Ok, Cancel, Yes, No };

// Everything a program asks of the desktop: message boxes, file and folder dialogs, opening
// folders and documents, starting a sibling program. Programs call these through services()
// only, so that tests can install a scripted double that records and answers every request
// and no test ever waits on a modal window.
class DesktopServices {
public:
    virtual ~DesktopServices() = default;

    // A modal box owned by the active window, with exactly this text and caption.
    virtual MessageResult messageBox(const QString& text, const QString& caption, MessageIcon icon,
                                     MessageButtons buttons) = 0;

    // Empty result / empty list: the user cancelled. Filters are Qt's "Name (*.a *.b);;..." form.
    virtual QString openFileName(const QString& caption, const QString& folder, const QString& filter) = 0;
    virtual QStringList openFileNames(const QString& caption, const QString& folder, const QString& filter) = 0;
    // `question`: who asks before an existing file is replaced, the dialog or the caller (a
    // caller that adds an extension to the typed name asks itself, once, about the real name).
    virtual QString saveFileName(const QString& caption, const QString& folder, const QString& filter,
                                 ReplaceQuestion question = ReplaceQuestion::Dialog) = 0;
    virtual QString folderName(const QString& caption, const QString& folder) = 0;
    virtual std::optional<QColor> colour(const QColor& initial) = 0;

    // Opens a folder or document with the desktop's default application.
    virtual bool openPath(const QString& path) = 0;
    // Starts a program with arguments, detached, without a shell. The caller does not check the
    // result; it is returned for those who do.
    virtual bool startProgram(const QString& program, const QStringList& arguments) = 0;
};

// The services in force: the real desktop unless a test installed another.
DesktopServices& services();
// Installs other services (nullptr restores the real desktop). The caller keeps ownership.
void installServices(DesktopServices* replacement);

// Shorthands.
MessageResult showMessage(const QString& text, const QString& caption = {},
                          MessageIcon icon = MessageIcon::Information,
                          MessageButtons buttons = MessageButtons::Ok);

// Starts the sibling program `fileName` from the program folder; nothing is reported when it
// is missing.
void startSiblingProgram(const QString& fileName, const QStringList& arguments = {});

} // namespace desktop
