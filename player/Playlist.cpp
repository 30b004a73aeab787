/*
 * Keeps the entries in a vector alongside two indexes, current and playing. afterRemoval keeps
 * both indexes pointing at the same entries after a removal. Reading and saving go through
 * PlaylistFile.
 */
#include "player/Playlist.h"

#include "player/PlaylistTexts.h"

#include <QFileInfo>

namespace player {

Playlist Playlist::read(const common::IniFile& ini)
{
    Playlist list;
    list.m_entries = PlaylistFile::read(ini);
    return list;
}

bool Playlist::save(common::IniFile& ini) const
{
    return PlaylistFile::save(ini, m_entries);
}

const PlaylistEntry& Playlist::at(int index) const
{
    static const PlaylistEntry none;
    // Out-of-range indexes get a reference to one static empty entry, which lives for the whole
    // program.
    return index >= 0 && index < count() ? m_entries[size_t(index)] : none;
}

int Playlist::append(const QString& path, const QString& songName, std::uint32_t lengthMs)
{
    m_entries.push_back({path, songName, playerTimeText(lengthMs)});
    return count() - 1;
}

// Example with entry 2 removed: index 1 stays 1 and 4 becomes 3. Index 2 stays 2 when newCount is
// 5, becomes 1 when newCount is 2, and becomes -1 when newCount is 0.
int Playlist::afterRemoval(int index, int removed, int newCount)
{
    if (index < 0 || index < removed)
        return index;
    if (index > removed)
        return index - 1;
    // The removed entry itself: its successor takes its place, or the new last one.
    return index < newCount ? index : newCount - 1;
}

void Playlist::remove(int index)
{
    if (index < 0 || index >= count())
        return;
    m_entries.erase(m_entries.begin() + index);
    m_current = afterRemoval(m_current, index, count());
    // The playing entry is gone with it; no other entry is playing instead.
    m_playing = m_playing == index ? -1 : afterRemoval(m_playing, index, count());
}

void Playlist::clear()
{
    m_entries.clear();
    m_current = -1;
    m_playing = -1;
}

void Playlist::setCurrent(int index)
{
    if (index >= -1 && index < count())
        m_current = index;
}

int Playlist::next() const
{
    // From -1 this gives 0 on a non-empty list. From the last entry, or on an empty list, it gives
    // -1.
    return m_current < count() - 1 ? m_current + 1 : -1;
}

int Playlist::previous() const
{
    return m_current > 0 ? m_current - 1 : -1;
}

void Playlist::setPlaying(int index)
{
    if (index >= -1 && index < count())
        m_playing = index;
}

QStringList Playlist::filesToAdd(const QStringList& paths, const QStringList& patterns, QDir::Filters filters)
{
    QStringList files;
    for (const QString& path : paths) {
        // Anything that is not a folder passes as it is, even a path that does not exist.
        if (!QFileInfo(path).isDir()) {
            files << path;
            continue;
        }
        const QDir folder(path);
        for (const QString& name : folder.entryList(patterns, filters, QDir::Name))
            files << folder.filePath(name);
    }
    return files;
}

} // namespace player
