#pragma once

// player::Playlist: the player's list of entries without widgets. Each entry is a file's path,
// the song name and the time text it showed when it was added (PlaylistEntry); its number is
// its index plus one, so removing an entry renumbers the rest without gaps. The list has a
// current entry (the one the transport acts on; the window shows it as the selection, -1 for
// none) and a playing entry (the one last given to the engine, -1 when it was removed).
//
// - next() and previous() answer the entry a Next or Previous would go to, -1 when there is
//   none: Next from no current entry goes to the first, Previous from the first goes nowhere.
// - Removing the current entry makes its successor current (or the new last entry, or none
//   when the list became empty); every index after a removed one moves down by one.
// - Adding files: filesToAdd() turns a list of paths into the files to add, a folder giving
//   its files that match the patterns in name order. Whether a file can be played (and its
//   song name and length) is the engine's business; the caller appends what it accepted.
// - read() and save() go through PlaylistFile (oggplayer.ini); what they guarantee is said
//   there: a failed save leaves the previous file whole and answers false.
//
// Plain value; one thread at a time.
//
//   player::Playlist list = player::Playlist::read(ini);
//   const int row = list.append(path, songName(info), lengthMs);
//   list.setCurrent(row);
//   if (const int next = list.next(); next >= 0) { list.setCurrent(next); ... }
//   list.save(ini);

#include "common/IniFile.h"
#include "player/PlaylistFile.h"

#include <QDir>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace player {

class Playlist {
public:
    static Playlist read(const common::IniFile& ini);
    bool save(common::IniFile& ini) const;

    int count() const { return int(m_entries.size()); }
    bool isEmpty() const { return m_entries.empty(); }
    // The entry at `index`; an empty entry outside the list.
    const PlaylistEntry& at(int index) const;
    const std::vector<PlaylistEntry>& entries() const { return m_entries; }
    // "1", "2", ... as the list shows it.
    static QString numberText(int index) { return QString::number(index + 1); }

    // Appends an entry whose time text is made from `lengthMs`; answers its index.
    int append(const QString& path, const QString& songName, std::uint32_t lengthMs);
    // Removes one entry (nothing outside the list), renumbering the rest.
    void remove(int index);
    void clear();

    int current() const { return m_current; }
    // -1, or an index of the list; anything else leaves the current entry as it is.
    void setCurrent(int index);
    int next() const;
    int previous() const;

    int playing() const { return m_playing; }
    void setPlaying(int index);

    // The files a list of dropped or chosen paths adds: a file as it is, a folder its files
    // matching `patterns` ("*.ogg") in name order; `filters` selects what a folder lists.
    static QStringList filesToAdd(const QStringList& paths, const QStringList& patterns,
                                  QDir::Filters filters = QDir::Files);

private:
    static int afterRemoval(int index, int removed, int newCount);

    std::vector<PlaylistEntry> m_entries;
    int m_current = -1;
    int m_playing = -1;
};

} // namespace player
