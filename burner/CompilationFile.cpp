#include "burner/CompilationFile.h"

#include "common/RegularFile.h"
#include "playlists/PlaylistReader.h"
#include "playlists/PlaylistWriter.h"

#include <QFile>
#include <QFileInfo>

namespace burner {

namespace {
// Far more than any list of files a disc can hold; a link to /dev/zero or a huge file that is
// no playlist is refused instead of read into memory.
constexpr qint64 MaximumPlaylistBytes = 16 * 1024 * 1024;
} // namespace

std::optional<QStringList> readCompilationFile(const QString& fileName, QString& error)
{
    // A FIFO, a device or a folder is refused before anything waits on it.
    QString reason;
    const int fd = common::openRegularFile(fileName, &reason);
    QFile file(fileName);
    if (fd < 0 || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        error = QStringLiteral("Cannot open the file %1.\n%2").arg(fileName, fd < 0 ? reason : file.errorString());
        return std::nullopt;
    }
    // The size is checked on what was read too: the file may grow while it is read.
    const QByteArray bytes = file.size() > MaximumPlaylistBytes ? QByteArray() : file.read(MaximumPlaylistBytes + 1);
    if (file.size() > MaximumPlaylistBytes || bytes.size() > MaximumPlaylistBytes) {
        error = QStringLiteral("Cannot open the file %1.\nIt is larger than a playlist can be (16 MB).").arg(fileName);
        return std::nullopt;
    }
    const playlists::PlaylistReadResult read = playlists::readPlaylist(bytes, QFileInfo(fileName).absolutePath());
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
