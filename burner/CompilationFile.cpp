#include "burner/CompilationFile.h"

#include "playlists/PlaylistReader.h"
#include "playlists/PlaylistWriter.h"

#include <QFile>
#include <QFileInfo>

namespace burner {

std::optional<QStringList> readCompilationFile(const QString& fileName, QString& error)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("Cannot open the file %1.\n%2").arg(fileName, file.errorString());
        return std::nullopt;
    }
    const playlists::PlaylistReadResult read = playlists::readPlaylist(file.readAll(), QFileInfo(fileName).absolutePath());
    if (read.paths.isEmpty() && read.errorLine > 0) {
        error = QStringLiteral("%1 is not a playlist (line %2: %3).").arg(fileName).arg(read.errorLine).arg(read.error);
        return std::nullopt;
    }
    return read.paths;
}

bool writeCompilationFile(const QString& fileName, const std::vector<playlists::PlaylistEntry>& entries, QString& error)
{
    // A name that is neither .m3u nor .pls (one opened under another name) keeps its entries
    // as M3U, which the reader takes whatever the name.
    const playlists::PlaylistFormat format =
        playlists::formatOfFileName(fileName).value_or(playlists::PlaylistFormat::M3u);
    const QByteArray bytes = entries.empty() ? QByteArray() : playlists::playlistBytes(format, entries);
    return playlists::writeFileAtomically(fileName, bytes, &error);
}

} // namespace burner
