/*
 * Builds M3U and PLS playlist bytes from entries and saves them. playlistBytes picks the layout,
 * every path and title passes through oneLine before it is written, and writeFileAtomically stores
 * any bytes through QSaveFile, whatever the layout.
 */
#include "playlists/PlaylistWriter.h"

#include <QFileInfo>
#include <QSaveFile>

namespace playlists {

namespace {

const QString crlf = QStringLiteral("\r\n");

// A CR or LF inside a value would start a new line of the file.
QString oneLine(QString text)
{
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

} // namespace

std::optional<PlaylistFormat> formatOfFileName(const QString& fileName)
{
    // QFileInfo's suffix is what follows the last dot, so "Mix.M3U8" gives M3U while
    // "list.m3u.bak" gives nothing.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("m3u") || suffix == QLatin1String("m3u8"))
        return PlaylistFormat::M3u;
    if (suffix == QLatin1String("pls"))
        return PlaylistFormat::Pls;
    return std::nullopt;
}

QByteArray m3uBytes(const std::vector<PlaylistEntry>& entries)
{
    QString text = QStringLiteral("#EXTM3U") + crlf;
    for (const PlaylistEntry& e : entries) {
        text += QStringLiteral("#EXTINF:,") + oneLine(e.title) + crlf;
        text += oneLine(e.path) + crlf;
    }
    return text.toUtf8();
}

QByteArray plsBytes(const std::vector<PlaylistEntry>& entries, int numberOfEntries)
{
    QString text = QStringLiteral("[playlist]") + crlf;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const PlaylistEntry& e = entries[i];
        // An entry's own positive number wins; otherwise it counts from 1, so entries numbered 0,
        // 7, 0 write File1, File7, File3.
        const QString n = QString::number(e.number > 0 ? e.number : int(i) + 1);
        text += QStringLiteral("File") + n + QLatin1Char('=') + oneLine(e.path) + crlf;
        text += QStringLiteral("Title") + n + QLatin1Char('=') + oneLine(e.title) + crlf;
        text += QStringLiteral("Length") + n + QLatin1Char('=') + QString::number(e.lengthSeconds >= 0 ? e.lengthSeconds : -1)
            + crlf;
    }
    // Without a caller's count, three entries write "NumberOfEntries=3".
    text += QStringLiteral("NumberOfEntries=")
        + QString::number(numberOfEntries >= 0 ? qsizetype(numberOfEntries) : qsizetype(entries.size())) + crlf;
    text += QStringLiteral("Version=2") + crlf;
    return text.toUtf8();
}

QByteArray playlistBytes(PlaylistFormat format, const std::vector<PlaylistEntry>& entries)
{
    // PLS always gets the default count here, so it is the number of entries.
    return format == PlaylistFormat::M3u ? m3uBytes(entries) : plsBytes(entries);
}

bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error)
{
    QSaveFile file(path);
    // Unbuffered, so a disk that fills up shows at the write and not unnoticed in the commit.
    bool ok = file.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    // A short write also counts as failure, and the error text is read before cancelWriting.
    if (ok && file.write(bytes) != bytes.size()) {
        ok = false;
    }
    if (ok && !file.commit())
        ok = false;
    if (!ok) {
        if (error)
            *error = file.errorString();
        file.cancelWriting();
    }
    return ok;
}

} // namespace playlists
