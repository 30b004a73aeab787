/*
 * Declares the Qt-backed desktop services that services() falls back to when no test double is
 * installed.
 */
#pragma once

#include "desktop/DesktopServices.h"

namespace desktop {

// The real desktop: Qt's message boxes and dialogs, QDesktopServices, QProcess.
class QtDesktopServices final : public DesktopServices {
public:
    MessageResult messageBox(const QString& text, const QString& caption, MessageIcon icon,
                             MessageButtons buttons) override;
    QString openFileName(const QString& caption, const QString& folder, const QString& filter) override;
    QStringList openFileNames(const QString& caption, const QString& folder, const QString& filter) override;
    // The default argument repeats the base's. Defaults bind to the static type, so a call through
    // DesktopServices& uses the base declaration's default.
    QString saveFileName(const QString& caption, const QString& folder, const QString& filter,
                         ReplaceQuestion question = ReplaceQuestion::Dialog) override;
    QString folderName(const QString& caption, const QString& folder) override;
    std::optional<QColor> colour(const QColor& initial) override;
    bool openPath(const QString& path) override;
    bool startProgram(const QString& program, const QStringList& arguments) override;
};

} // namespace desktop
