/*
 * Finds where the program and its settings live, and joins path pieces. settingsFolder() tries the
 * ORVANE_CONFIG_DIR variable, then the program folder if it is writable, then the user's config
 * location under "orvane", creating the folder on every call; settingsFilePath() joins a file name
 * onto it with joinPath().
 */
#include "common/ProgramPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <unistd.h>

namespace common {

QString programFolder()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    // Before the application object exists (early command-line handling).
    const QFileInfo self(QStringLiteral("/proc/self/exe"));
    // The target of /proc/self/exe is the executable's own path; absolutePath() drops the file
    // name to leave its folder.
    return QFileInfo(self.symLinkTarget()).absolutePath();
}

QString settingsFolder()
{
    QString folder = qEnvironmentVariable("ORVANE_CONFIG_DIR");
    if (folder.isEmpty()) {
        const QString program = programFolder();
        // An empty program folder, or one the process may not write, falls through to the per-user
        // location.
        if (!program.isEmpty() && ::access(QFile::encodeName(program).constData(), W_OK) == 0) {
            folder = program;
        } else {
            folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                     + QStringLiteral("/orvane");
        }
    }
    // Whether mkpath succeeds is not checked; the cleaned path is returned either way.
    QDir().mkpath(folder);
    return QDir::cleanPath(folder);
}

QString settingsFilePath(const QString& fileName)
{
    return joinPath(settingsFolder(), fileName);
}

QString musicFolder()
{
    QString music = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
    if (music.isEmpty())
        music = QDir::homePath() + QStringLiteral("/Music");
    return QDir::toNativeSeparators(music);
}

QString joinPath(const QString& folder, const QString& name)
{
    if (folder.isEmpty())
        return name;
    const QChar sep = QDir::separator();
    QString result = folder;
    // Stops at one character so a root "/" is kept. For example, ("x//", "/y") gives "x" and "y",
    // joined as "x/y", and ("/", "a") gives "/a".
    while (result.size() > 1 && (result.endsWith(sep) || result.endsWith(QLatin1Char('/'))))
        result.chop(1);
    QString tail = name;
    while (tail.startsWith(sep) || tail.startsWith(QLatin1Char('/')))
        tail.remove(0, 1);
    if (result == sep || result == QLatin1String("/"))
        return result + tail;
    return result + sep + tail;
}

} // namespace common
