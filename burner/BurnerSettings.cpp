/*
 * Reads and writes the burner's options through common::IniFile, using the key names fixed below
 * for the [file] and [write] sections. Reading starts from a default-built BurnerSettings and
 * passes each field's current value as the fallback, so a key the file lacks keeps its default.
 * The six flags are written together in one batch, while the latest playlist is written alone by
 * its own call, so saving the options never touches the stored playlist.
 */
#include "burner/BurnerSettings.h"

#include "common/IniFile.h"

namespace burner {

namespace {
const QString file = QStringLiteral("file");
const QString write = QStringLiteral("write");
const QString openAtStart = QStringLiteral("is_open_playlist_start");
const QString playlistKey = QStringLiteral("playlist");
const QString promptOpenNew = QStringLiteral("is_prompt_save_opennew");
const QString promptExit = QStringLiteral("is_prompt_save_exit");
const QString cache = QStringLiteral("is_cache_locally");
const QString burnProofKey = QStringLiteral("is_burn_proof");
const QString testPrompt = QStringLiteral("is_testwriting_prompt");
} // namespace

// Each field's default is passed as the fallback, so the defaults live only in the struct's member
// initialisers.
BurnerSettings BurnerSettings::read(const common::IniFile& ini)
{
    BurnerSettings s;
    s.openPlaylistAtStart = ini.readBool(file, openAtStart, s.openPlaylistAtStart);
    s.playlist = ini.readString(file, playlistKey, s.playlist);
    s.promptSaveOpenNew = ini.readBool(file, promptOpenNew, s.promptSaveOpenNew);
    s.promptSaveExit = ini.readBool(file, promptExit, s.promptSaveExit);
    s.cacheLocally = ini.readBool(write, cache, s.cacheLocally);
    s.burnProof = ini.readBool(write, burnProofKey, s.burnProof);
    s.testWritingPrompt = ini.readBool(write, testPrompt, s.testWritingPrompt);
    return s;
}

bool BurnerSettings::writeOptions(common::IniFile& ini) const
{
    // The batch gathers all six writes; commitBatch replaces the file once, and its false result
    // is the caller's only sign that nothing was stored.
    ini.beginBatch();
    ini.writeBool(file, openAtStart, openPlaylistAtStart);
    ini.writeBool(file, promptOpenNew, promptSaveOpenNew);
    ini.writeBool(file, promptExit, promptSaveExit);
    ini.writeBool(write, cache, cacheLocally);
    ini.writeBool(write, burnProofKey, burnProof);
    ini.writeBool(write, testPrompt, testWritingPrompt);
    return ini.commitBatch();
}

bool BurnerSettings::writeLatestPlaylist(common::IniFile& ini, const QString& playlist)
{
    // An empty name returns true without touching the file, so the stored playlist survives a run
    // that had none open.
    if (playlist.isEmpty())
        return true;
    // Written under "File": section names match without regard to case, so it is [file].
    return ini.writeString(QStringLiteral("File"), playlistKey, playlist);
}

} // namespace burner
