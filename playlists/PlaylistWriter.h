#pragma once
// Writing M3U and PLS playlists: the bytes of each layout, the layout a file name asks for, and
// the replacement of a playlist file in one step.
//
//   std::vector<playlists::PlaylistEntry> entries = ...;
//   auto format = playlists::formatOfFileName(name);     // by extension, any letter case
//   QByteArray bytes = format ? playlists::playlistBytes(*format, entries) : QByteArray();
//   QString error;
//   if (!playlists::writeFileAtomically(name, bytes, &error)) report(error);
//
// The layouts, lines ended by CR LF, text in UTF-8:
//   M3U  "#EXTM3U", then per entry "#EXTINF:,<title>" and the path. The length is left out
//        between the colon and the comma, which players read as "unknown".
//   PLS  "[playlist]", then per entry N (from 1, or the entry's own number) "FileN=<path>",
//        "TitleN=<title>", "LengthN=<seconds>"; then "NumberOfEntries=<n>" (the number of
//        entries unless the caller names another) and "Version=2".
// Line breaks inside a title or path would split an entry; they are written as blanks.
//
// Pure functions; any thread.
#include "playlists/PlaylistEntry.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

namespace playlists {

enum class PlaylistFormat { M3u, Pls };

// ".m3u" / ".m3u8" give M3U, ".pls" gives PLS, compared without regard to letter case;
// any other name gives nothing.
std::optional<PlaylistFormat> formatOfFileName(const QString& fileName);

QByteArray m3uBytes(const std::vector<PlaylistEntry>& entries);
QByteArray plsBytes(const std::vector<PlaylistEntry>& entries, int numberOfEntries = -1);
QByteArray playlistBytes(PlaylistFormat format, const std::vector<PlaylistEntry>& entries);

// Replaces `path` with `bytes` through a temporary file in the same folder that is renamed over
// it once complete. On failure (false, with a readable reason in *error) the earlier file stays
// as it was and no partial file is left behind.
bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error = nullptr);

} // namespace playlists
