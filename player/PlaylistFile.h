#pragma once

// PlaylistFile: the player's playlist kept in oggplayer.ini: section "listcount" with the
// entry count, then one section per entry named by its number (1, 2, ...) with "filename",
// "songname" and "time". Other sections of the file (the plug-in choices) are kept.
//
// Failure: read() gives what could be read ("error" for a missing value, nothing for a
// missing file); save() replaces the file in one atomic step, so a crash or a full disk leaves
// the previous playlist whole, and answers false when the file could not be written.
// Threads: any, one object per thread.
//
//   std::vector<PlaylistEntry> list = PlaylistFile::read(ini);
//   PlaylistFile::save(ini, list);

#include "common/IniFile.h"

#include <vector>

struct PlaylistEntry {
    QString fileName;  // full path
    QString songName;
    QString time;
};

namespace PlaylistFile {

std::vector<PlaylistEntry> read(const common::IniFile& ini);
bool save(common::IniFile& ini, const std::vector<PlaylistEntry>& entries);

} // namespace PlaylistFile
