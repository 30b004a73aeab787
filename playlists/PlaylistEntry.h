#pragma once
// One entry of a playlist as the writers take it: the file's full path, the title shown for
// it and its length in whole seconds (negative when unknown; PLS then writes -1, the value
// players read as "unknown").
//
//   playlists::PlaylistEntry entry{u"/music/a.mp3"_s, u"Artist - Song"_s, 215};
#include <QString>

namespace playlists {

struct PlaylistEntry {
    QString path;
    QString title;
    int lengthSeconds = -1;

    bool operator==(const PlaylistEntry&) const = default;
};

} // namespace playlists
