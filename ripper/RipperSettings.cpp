/*
 * Maps RipperSettings to and from the INI file. read starts from the struct's defaults and takes
 * each key that is present, clamping the offsets and the FLAC level into range. write puts every
 * key but the skin into one batch under capitalised names for the first four sections and commits
 * it once; writeSkin stores the skin alone. isNewInstallation tells a fresh file by its missing
 * general section, and two helpers derive the Vorbis pause and the temporary folder.
 */
#include "ripper/RipperSettings.h"

#include "common/IniFile.h"
#include "common/ProgramPaths.h"

#include <QDir>

#include <algorithm>

namespace ripper {

namespace {
// Sections are read under these names and written under the capitalised ones; names match
// without regard to case, so both address the same section.
const QString general = QStringLiteral("general");
const QString folder = QStringLiteral("folder");
const QString mp3 = QStringLiteral("mp3");
const QString ogg = QStringLiteral("ogg");
// Used both for reading and writing, unlike the first four section names.
const QString flac = QStringLiteral("FLAC");
const QString cddb = QStringLiteral("cddb");
const QString skins = QStringLiteral("skins");
const QString accuraterip = QStringLiteral("accuraterip");
const QString musicbrainz = QStringLiteral("musicbrainz");
const QString coverart = QStringLiteral("coverart");
const QString cdtext = QStringLiteral("cdtext");

// Keeps an offset within ±MAX_READ_OFFSET: 4500 becomes 3000, -3500 becomes -3000.
int offsetIn(int samples)
{
    return std::clamp(samples, -RipperSettings::MAX_READ_OFFSET, RipperSettings::MAX_READ_OFFSET);
}
} // namespace

RipperSettings RipperSettings::read(const common::IniFile& ini)
{
    RipperSettings s;
    // Each read passes the member's current value as its default, so a missing key keeps the
    // struct's initial value.
    s.cddbAutomatically = ini.readBool(general, QStringLiteral("cddb_automatically"), s.cddbAutomatically);
    s.createPlaylist = ini.readBool(general, QStringLiteral("create_playlist"), s.createPlaylist);
    s.trackNumberPrefix = ini.readBool(general, QStringLiteral("track_number_prefix"), s.trackNumberPrefix);
    s.readOffset = offsetIn(ini.readInteger(general, QStringLiteral("read_offset"), s.readOffset));
    s.imageReadOffset = offsetIn(ini.readInteger(general, QStringLiteral("image_read_offset"), s.imageReadOffset));
    s.testAndCopy = ini.readBool(general, QStringLiteral("test_and_copy"), s.testAndCopy);
    // Read only when present, so an unchosen setting stays empty and ripLogOn decides it by
    // installation; the false default here is never taken.
    if (ini.hasKey(general, QStringLiteral("rip_log")))
        s.ripLog = ini.readBool(general, QStringLiteral("rip_log"), false);
    s.ripFolder = ini.readString(folder, QStringLiteral("rip_folder"), s.ripFolder);
    s.ripOpen = ini.readBool(folder, QStringLiteral("rip_open"), s.ripOpen);
    s.tempFolder = ini.readString(folder, QStringLiteral("temp_folder"), s.tempFolder);
    s.sampleRate = ini.readString(mp3, QStringLiteral("dwSampleRate"), s.sampleRate);
    s.bitRate = ini.readString(mp3, QStringLiteral("wBitrate"), s.bitRate);
    s.channel = ini.readString(mp3, QStringLiteral("channel"), s.channel);
    s.copyright = ini.readBool(mp3, QStringLiteral("bCopyright"), s.copyright);
    s.crc = ini.readBool(mp3, QStringLiteral("bCRC"), s.crc);
    s.privateBit = ini.readBool(mp3, QStringLiteral("bPrivate"), s.privateBit);
    s.original = ini.readBool(mp3, QStringLiteral("bOriginal"), s.original);
    s.cpu = ini.readInteger(ogg, QStringLiteral("cpu"), s.cpu);
    s.compr = ini.readInteger(ogg, QStringLiteral("compr"), s.compr);
    // Out-of-range levels are pulled in: 12 reads as 8, -1 as 0.
    s.flacLevel = std::clamp(ini.readInteger(flac, QStringLiteral("compression_level"), s.flacLevel), 0, 8);
    s.cddbServer = ini.readString(cddb, QStringLiteral("server"), s.cddbServer);
    s.cddbEmail = ini.readString(cddb, QStringLiteral("email"), s.cddbEmail);
    s.musicBrainzServer = ini.readString(musicbrainz, QStringLiteral("server"), s.musicBrainzServer);
    s.musicBrainzFirst = ini.readBool(musicbrainz, QStringLiteral("first"), s.musicBrainzFirst);
    s.coverArtServer = ini.readString(coverart, QStringLiteral("server"), s.coverArtServer);
    s.cdTextFirst = ini.readBool(cdtext, QStringLiteral("first"), s.cdTextFirst);
    s.accurateRip = ini.readBool(accuraterip, QStringLiteral("verify"), s.accurateRip);
    s.accurateRipServer = ini.readString(accuraterip, QStringLiteral("server"), s.accurateRipServer);
    s.skin = ini.readInteger(skins, QStringLiteral("skin"), s.skin);
    return s;
}

bool RipperSettings::isNewInstallation(const common::IniFile& ini)
{
    // Compared without case, so the "General" that write produces counts as present.
    return !ini.sections().contains(general, Qt::CaseInsensitive);
}

bool RipperSettings::write(common::IniFile& ini) const
{
    const QString generalOut = QStringLiteral("General");
    const QString folderOut = QStringLiteral("Folder");
    const QString mp3Out = QStringLiteral("MP3");
    const QString oggOut = QStringLiteral("Ogg");
    // Every write until commitBatch goes into one batch; the commit's result becomes write's
    // result.
    ini.beginBatch();
    ini.writeBool(generalOut, QStringLiteral("cddb_automatically"), cddbAutomatically);
    ini.writeBool(generalOut, QStringLiteral("create_playlist"), createPlaylist);
    ini.writeBool(generalOut, QStringLiteral("track_number_prefix"), trackNumberPrefix);
    ini.writeInteger(generalOut, QStringLiteral("read_offset"), readOffset);
    ini.writeInteger(generalOut, QStringLiteral("image_read_offset"), imageReadOffset);
    ini.writeBool(generalOut, QStringLiteral("test_and_copy"), testAndCopy);
    // Skipped while unchosen, so the next read still finds no key and the choice stays open.
    if (ripLog)
        ini.writeBool(generalOut, QStringLiteral("rip_log"), *ripLog);
    ini.writeString(folderOut, QStringLiteral("rip_folder"), ripFolder);
    ini.writeBool(folderOut, QStringLiteral("rip_open"), ripOpen);
    ini.writeString(folderOut, QStringLiteral("temp_folder"), tempFolder);
    ini.writeString(mp3Out, QStringLiteral("dwSampleRate"), sampleRate);
    ini.writeString(mp3Out, QStringLiteral("wBitrate"), bitRate);
    ini.writeString(mp3Out, QStringLiteral("channel"), channel);
    ini.writeBool(mp3Out, QStringLiteral("bCopyright"), copyright);
    ini.writeBool(mp3Out, QStringLiteral("bCRC"), crc);
    ini.writeBool(mp3Out, QStringLiteral("bPrivate"), privateBit);
    ini.writeBool(mp3Out, QStringLiteral("bOriginal"), original);
    ini.writeInteger(oggOut, QStringLiteral("cpu"), cpu);
    ini.writeInteger(oggOut, QStringLiteral("compr"), compr);
    // The level is written once it differs from the default: settings that never chose one
    // stay as they were written before FLAC output existed.
    if (flacLevel != defaultFlacLevel || ini.hasKey(flac, QStringLiteral("compression_level")))
        ini.writeInteger(flac, QStringLiteral("compression_level"), flacLevel);
    // These sections are written under the same lowercase names they are read from.
    ini.writeString(cddb, QStringLiteral("server"), cddbServer);
    ini.writeString(cddb, QStringLiteral("email"), cddbEmail);
    ini.writeString(musicbrainz, QStringLiteral("server"), musicBrainzServer);
    ini.writeBool(musicbrainz, QStringLiteral("first"), musicBrainzFirst);
    ini.writeString(coverart, QStringLiteral("server"), coverArtServer);
    ini.writeBool(cdtext, QStringLiteral("first"), cdTextFirst);
    ini.writeBool(accuraterip, QStringLiteral("verify"), accurateRip);
    ini.writeString(accuraterip, QStringLiteral("server"), accurateRipServer);
    return ini.commitBatch();
}

bool RipperSettings::writeSkin(common::IniFile& ini) const
{
    // A single key written on its own, outside any batch.
    return ini.writeInteger(skins, QStringLiteral("skin"), skin);
}

std::chrono::milliseconds RipperSettings::oggPause() const
{
    // Values other than 2 and 3, including 1, fall to the default pause.
    switch (cpu) {
    case 2:
        return std::chrono::milliseconds(2);
    case 3:
        return std::chrono::milliseconds(0);
    default:
        return std::chrono::milliseconds(11);
    }
}

QString RipperSettings::effectiveTempFolder() const
{
    // An empty folder means the "Temp" folder inside the settings folder.
    if (!tempFolder.isEmpty())
        return tempFolder;
    return common::joinPath(common::settingsFolder(), QStringLiteral("Temp"));
}

} // namespace ripper
