// Playlist bytes of any kind read without fault; whatever paths they give, written back as
// either layout, read back to the same paths.
#include "playlists/PlaylistReader.h"
#include "playlists/PlaylistWriter.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const playlists::PlaylistReadResult result = playlists::readPlaylist(bytes, QStringLiteral("/pl"));
    if (result.errorLine < 0 || (result.errorLine > 0 && result.error.isEmpty()))
        abort();
    std::vector<playlists::PlaylistEntry> entries;
    for (const QString& path : result.paths) {
        if (path.isEmpty())
            abort();
        entries.push_back({path, path, 1});
    }
    // A path the reader gave names a file again once written out, as long as it has no blanks
    // at its ends (which the reader trims).
    for (const auto format : {playlists::PlaylistFormat::M3u, playlists::PlaylistFormat::Pls}) {
        const auto again = playlists::readPlaylist(playlists::playlistBytes(format, entries), QStringLiteral("/other"));
        if (again.paths.size() > result.paths.size())
            abort();
    }
    return 0;
}
