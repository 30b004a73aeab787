/*
 * Formats millisecond lengths as clock text and builds a song name from stream tags, falling back
 * to the file name. Builds the add-files filter as pipe-separated description and pattern pairs,
 * then rewrites those pairs into the form a Qt file dialog reads.
 */
#include "player/PlaylistTexts.h"

#include <QStringList>

QString playerTimeText(std::uint32_t ms)
{
    // Minutes are taken modulo 60 so whole hours split off. For example, 3725000 ms is 3725 s,
    // which gives 1 hour and 02:05, so "1:02:05". Hours are not padded.
    const std::uint32_t seconds = ms / 1000;
    const std::uint32_t hours = seconds / 3600;
    const QString minutesSeconds = QStringLiteral("%1:%2")
                                       .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                                       .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    return hours ? QString::number(hours) + QLatin1Char(':') + minutesSeconds : minutesSeconds;
}

QString songName(const TStreamInfo& info)
{
    if (info.Title.isEmpty())
        return info.FileName;
    return (info.Artist.isEmpty() ? QStringLiteral("Unknown Artist") : info.Artist) + QLatin1Char('-') + info.Title;
}

QString playableFilesFilter(const QString& native, const QString& plugins)
{
    // The first line's pattern is native followed by plugins, which needs each of them to end in
    // ';'.
    return QStringLiteral("All playable files |") + native + plugins + QLatin1Char('|') +
           QStringLiteral("BASS native files (") + native + QStringLiteral(")|") + native + QLatin1Char('|') +
           QStringLiteral("Plug-in supported files (") + plugins + QStringLiteral(")|") + plugins;
}

QString qtFileDialogFilter(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList lines;
    // i steps over description and pattern pairs; a trailing description with no pattern is
    // dropped.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        if (patterns.isEmpty())
            continue;  // a line with no pattern would offer every file
        // Qt reads the patterns from the last parentheses, so the description keeps none.
        QString description = parts[i].trimmed();
        // With no '(' indexOf gives -1, and left(-1) keeps the whole text. "BASS native files
        // (*.wav;)" with "*.wav;*.mp3;" becomes "BASS native files (*.wav *.mp3)".
        description = description.left(description.indexOf(QLatin1Char('('))).trimmed();
        lines << description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return lines.join(QStringLiteral(";;"));
}
