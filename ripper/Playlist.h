#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

namespace ripper {

struct RipRow;

// Playlist.pls of a rip, lines ending in CR LF: "[playlist]"; for each checked row, numbered
// by its position in the list from 1 (unchecked rows leave gaps), File<n>=folder/name,
// Title<n>=name without its extension and Length<n>=the track's length in whole seconds;
// then NumberOfEntries=<rows in the list, checked or not> and Version=2. The text is UTF-8.
QByteArray ripPlaylist(const QString& folder, const std::vector<RipRow>& rows);

// Writes folder/Playlist.pls, replacing it in one step: on failure (false) an earlier
// playlist stays as it was and no half-written one is left.
bool writeRipPlaylist(const QString& folder, const std::vector<RipRow>& rows);

} // namespace ripper
