#pragma once
// One entry of a playlist as the writers take it: the file's full path, the title shown for
// it and its length in whole seconds (negative when unknown; PLS then writes -1, the value
// players read as "unknown"). A PLS entry is numbered by its place in the list unless it
// carries a number of its own (a list that leaves out some rows and keeps their numbers).
//
//   playlists::PlaylistEntry entry{u"/music/a.mp3"_s, u"Artist - Song"_s, 215};
#include <QString>

namespace playlists {

struct PlaylistEntry {
    QString path;
    QString title;
    int lengthSeconds = -1;
    int number = 0;  // the PLS entry number; 0: its place in the list, from 1

    bool operator==(const PlaylistEntry&) const = default;
};

} // namespace playlists
