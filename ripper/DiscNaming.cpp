/*
 * Reads single values out of xmcd disc entry text and builds output folder paths. outputFolderFor
 * joins a base folder with sanitised artist and album levels, and absoluteFolder turns a typed
 * folder into an absolute, cleaned path.
 */
#include "ripper/DiscNaming.h"

#include "common/AudioFileNames.h"
#include "common/ProgramPaths.h"
#include "ripper/OutputNames.h"

#include <QDir>

namespace ripper {

QString cddbTitleLine(int trackNumber, const QString& entryText)
{
    // TITLE keys are 0-based: track 3 looks for "TITLE2=".
    const QString key = QStringLiteral("TITLE") + QString::number(trackNumber - 1) + QLatin1Char('=');
    const int at = entryText.indexOf(key);
    if (at < 0)
        return {};
    const int start = at + key.size();
    // The value runs up to the next CR, or to the end of the text when no CR follows.
    const int end = entryText.indexOf(QLatin1Char('\r'), start);
    return end < 0 ? entryText.mid(start) : entryText.mid(start, end - start);
}

QString cddbEntryValue(const QString& key, const QString& entryText)
{
    const QString start = key + QLatin1Char('=');
    // Lines are split on LF, and trimmed() then drops any trailing CR together with the blanks.
    for (QStringView line : QStringView(entryText).split(QLatin1Char('\n'))) {
        if (line.startsWith(start))
            return line.mid(start.size()).trimmed().toString();
    }
    return {};
}

QString outputFolderFor(const QString& ripFolderSetting, const QString& artist, const QString& album)
{
    QString base = ripFolderSetting;
    if (base.isEmpty())
        base = common::musicFolder();
    else if (base.size() > 1 && (base.endsWith(QDir::separator()) || base.endsWith(QLatin1Char('/'))))
        base.chop(1);
    const QChar sep = QDir::separator();
    QString folder = base;
    for (const QString& level : {artist, album}) {
        // A blank level is skipped, so an empty artist and album leave just the base.
        if (level.trimmed().isEmpty())
            continue;
        // No separator is added when the folder already ends in one, as with a base of "/".
        if (!folder.endsWith(sep))
            folder += sep;
        // A folder name longer than a file system takes would stop every rip of the disc.
        folder += cutToBytes(common::sanitizeFileName(level), maxNameBytes);
    }
    return folder;
}

QString absoluteFolder(const QString& typed)
{
    if (typed.isEmpty())
        return typed;
    QString folder = QDir::fromNativeSeparators(typed);
    // Only "~" alone or a leading "~/" is expanded; "~name" is left as typed.
    if (folder == QLatin1String("~") || folder.startsWith(QLatin1String("~/")))
        folder = QDir::homePath() + folder.mid(1);
    // A relative path resolves against the working folder at the moment of the call, and cleanPath
    // removes "." and "..": "music/../rips" from /home/a gives /home/a/rips.
    return QDir::cleanPath(QDir::current().absoluteFilePath(folder));
}

} // namespace ripper
