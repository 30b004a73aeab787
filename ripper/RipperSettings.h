#pragma once

#include <QString>

#include <chrono>
#include <optional>

namespace common {
class IniFile;
}

namespace ripper {

// Everything the ripper keeps in settings.ini. The members start at the values a missing key
// reads as.
struct RipperSettings {
    // [General]
    bool cddbAutomatically = true;
    bool createPlaylist = true;
    bool trackNumberPrefix = false; // CDDB names start with the track number: "01 - Title"
    // The drive's read offset correction in samples (-3000 to 3000), applied to every read of a
    // real drive; images are read with image_read_offset, 0 unless the user sets one.
    int readOffset = 0;
    int imageReadOffset = 0;
    bool testAndCopy = false; // read every track twice and compare
    // A rip log and a cue sheet beside the files; none while the user has not chosen. Then it is
    // on for a new installation and off for one whose settings predate it, which keeps writing
    // exactly the files it always wrote (ripLogOn).
    std::optional<bool> ripLog;
    // [Folder]
    QString ripFolder;   // base of the output folder; empty = the user's music folder
    bool ripOpen = true;
    QString tempFolder;  // the clone's temporary files; empty = the settings folder's Temp
    // [MP3]
    QString sampleRate = QStringLiteral("44100Hz");
    QString bitRate = QStringLiteral("128kb/s");
    QString channel = QStringLiteral("STEREO");
    bool copyright = false;
    bool crc = false;
    bool privateBit = false;
    bool original = false;
    // [Ogg]
    int cpu = 1; // "CPU Usage": how much of the machine the Vorbis writer may take, oggPause()
    int compr = 20;
    // [FLAC]
    int flacLevel = defaultFlacLevel; // compression level, 0 (fastest) to 8 (smallest)
    // [cddb]
    QString cddbServer = QStringLiteral("gnudb.gnudb.org");
    QString cddbEmail;
    // [musicbrainz]
    QString musicBrainzServer = QStringLiteral("https://musicbrainz.org"); // scheme, host, port
    bool musicBrainzFirst = false; // first: MusicBrainz asked before CDDB (CDDB the fallback)
    // [coverart]
    QString coverArtServer = QStringLiteral("https://coverartarchive.org"); // scheme, host, port
    // [cdtext]
    bool cdTextFirst = false; // first: the disc's own names before any database
    // [accuraterip]
    bool accurateRip = false; // verify: look every rip up in the AccurateRip database
    QString accurateRipServer = QStringLiteral("http://www.accuraterip.com"); // scheme, host, port
    // [skins]
    int skin = 0;

    static constexpr int MAX_READ_OFFSET = 3000;
    static constexpr int defaultFlacLevel = 5;

    // Reads every key; missing keys keep the defaults above.
    static RipperSettings read(const common::IniFile& ini);
    // A new installation: the file holds no [General] section yet, which write() always writes
    // (a missing file, or one with other programs' sections only).
    static bool isNewInstallation(const common::IniFile& ini);
    bool ripLogOn(bool newInstallation) const { return ripLog.value_or(newInstallation); }

    // The read offset for a drive: the image offset for an image, the drive offset otherwise.
    int readOffsetFor(bool image) const { return image ? imageReadOffset : readOffset; }

    // Writes every key but the skin, section by section, as one replacement of the file:
    // false when the file could not be written, which then stays as it was.
    bool write(common::IniFile& ini) const;

    // Writes the skin value back (when the main window closes).
    bool writeSkin(common::IniFile& ini) const;

    // The pause the Vorbis writer takes between blocks for the "CPU Usage" choice: 1 (and any
    // value not offered) leaves the desktop responsive with 11 ms, 2 pauses briefly, 3 not at all.
    std::chrono::milliseconds oggPause() const;

    // The folder for the clone's temporary files, with the default filled in.
    QString effectiveTempFolder() const;

    bool operator==(const RipperSettings&) const = default;
};

} // namespace ripper
