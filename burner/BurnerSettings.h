#pragma once
// The burner's seven settings in settings.ini: [file] and [write]. Other programs' sections
// and keys in the same file are kept through every write (common::IniFile).
//
//   common::IniFile ini(common::settingsFilePath());
//   BurnerSettings s = BurnerSettings::read(ini);   // a missing file or key: the defaults below
//   s.burnProof = true;
//   if (!s.writeOptions(ini)) ...                   // false: the file stays as it was
//   s.writeLatestPlaylist(ini, name);               // at exit; an empty name writes nothing
//
// Plain data; used on the user-interface thread.
#include <QString>

namespace common {
class IniFile;
}

namespace burner {

struct BurnerSettings {
    // [file]
    bool openPlaylistAtStart = true;   // is_open_playlist_start
    QString playlist;                  // playlist: the latest playlist's full path
    bool promptSaveOpenNew = true;     // is_prompt_save_opennew
    bool promptSaveExit = true;        // is_prompt_save_exit
    // [write]
    bool cacheLocally = true;          // is_cache_locally
    bool burnProof = false;            // is_burn_proof
    bool testWritingPrompt = true;     // is_testwriting_prompt

    // Reads the seven keys; a missing key, or a flag that is not a whole number, keeps its
    // default.
    static BurnerSettings read(const common::IniFile& ini);

    // The six flags, in one replacement of the file; the playlist key is left alone.
    bool writeOptions(common::IniFile& ini) const;

    // The latest playlist; an empty name leaves the stored one as it was (and returns true).
    static bool writeLatestPlaylist(common::IniFile& ini, const QString& playlist);

    bool operator==(const BurnerSettings&) const = default;
};

} // namespace burner
