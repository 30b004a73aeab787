#pragma once

// What a rip is asked to do and how it ended, as plain data: the disc session makes a RipJob,
// the rip engine runs it on a worker and answers with a RipResult. Nothing here touches a
// widget; any thread may copy these records.
//
//   ripper::RipJob job = session.ripJob();
//   engine.begin(std::move(job));
//   engine.Rip_now();   // ... finished(RipResult) follows on the engine's thread

#include "cdaudio/CdAudio.h"
#include "common/AudioFileNames.h"
#include "mp3enc/Mp3Settings.h"
#include "ripper/CoverArt.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace ripper {

using RipFormat = common::AudioFormat;

// One row of the track list as the rip needs it.
struct RipRow {
    QString caption; // the track number, "03"
    QString name; // "Save As Title" as the list holds it: Track-03.mp3
    std::uint32_t frames = 0; // the row's frame count
    std::uint32_t start = 0; // the start block of the row's TOC entry
    bool checked = false;
    QString title; // what its tags call it; empty: the name without its extension
    int tocIndex = -1; // its entry in the job's TOC; -1 when the TOC no longer lists it
    // MusicBrainz identifiers of the track when a MusicBrainz release named the disc.
    QString musicBrainzTrackId = {};
    QString musicBrainzRecordingId = {};
    QString musicBrainzArtistId = {};
};

// What a rip does beyond saving the files; everything off keeps the files of a plain rip.
struct RipChecks {
    int readOffset = 0; // samples: each file starts that many samples after its track's start
    bool testAndCopy = false; // read every track twice and compare
    // With test and copy: the device whose reads are verified (libcdio-paranoia) instead of
    // the plain reads of `drive`; empty for plain reads (images).
    QString verifiedReadsDevice;
    bool accurateRip = false; // look the rip up in the AccurateRip database afterwards
    QString accurateRipServer; // scheme, host and port
    bool log = false; // <Album>.log and <Album>.cue beside the files
    QString driveName; // the drive's identification, for the log

    // Whether the tracks' checksums are needed at all.
    bool any() const { return testAndCopy || accurateRip || log; }
};

// What a rip found out about one saved track.
struct TrackReport {
    QString caption; // "03"
    QString file; // the saved file
    std::uint32_t frames = 0;
    std::uint32_t copyCrc = 0; // CRC32 of the audio written
    std::optional<std::uint32_t> testCrc; // with test and copy: of the first reading
    // With test and copy: "Copy OK", or the positions the two readings disagreed on.
    QString testVerdict;
    std::uint32_t accurateRipV1 = 0, accurateRipV2 = 0;
    QString accurateRipVerdict; // with the lookup: "Accurately ripped (confidence 3)", ...
};

// Everything a rip needs, taken when it starts.
struct RipJob {
    RipFormat format = RipFormat::Mp3;
    QString folder; // the output folder text; one trailing separator is dropped
    std::vector<RipRow> rows; // every row of the list, checked or not, in list order
    // What the tags say about the disc: genre and year as the tags carry them, and the number of
    // audio tracks on the disc (the total of every track number).
    QString artist, album, genre, year;
    int trackTotal = 0;
    // MusicBrainz identifiers of the release when one named the disc; empty otherwise.
    QString musicBrainzAlbumId, musicBrainzAlbumArtistId;
    CoverPicture cover; // embedded in every file and saved as cover.jpg; none when null
    bool createPlaylist = true;
    mp3enc::Mp3Settings mp3;
    int flacLevel = 5; // FLAC compression level, 0..8
    HCDROM drive = 0; // the open handle of the selected drive
    CDToc toc{}; // the disc's TOC as last read, for the checks
    RipChecks checks;
};

// A failure of a rip, as data; ripErrorText() (RipErrorText.h) words it for the user.
struct RipError {
    enum class Kind {
        None,
        ReadFailed, // the drive delivered nothing for the track
        FileFailed, // the track's file could not be created or written (`file`)
        TrackTooLong, // the track is longer than a WAV file can hold
        NameTooLong, // the file system takes no path as long as `file`
        EncoderRefused, // the MP3 encoder refused the settings (`detail`)
        EncodeFailed, // the MP3 encoder failed on the way (`detail`)
        EncodeFinishFailed, // the MP3 encoder failed on the final frames (`detail`)
        OggRefused, // the Vorbis writer could not start (`detail`)
        OggFailed, // the Vorbis writer failed on the way (`detail`)
        FlacRefused, // the FLAC encoder could not start (`detail`)
        FlacFailed, // the FLAC encoder failed on the way (`detail`)
        TagFailed, // the MP3 tag could not be written to `file`
        PlaylistFailed, // the playlist could not be written to `file`
        FolderBusy, // another rip is writing into the output folder (`file`)
    };
    Kind kind = Kind::None;
    QString track; // the row's caption, "02"; empty for the playlist
    QString name; // the row's file name
    QString file; // the path concerned
    QString detail; // the encoder's own text
};

// How a rip ended.
struct RipResult {
    enum class End { Finished, Stopped, Failed };
    RipResult() = default;
    RipResult(End how, RipError why = {})
        : end(how)
        , error(std::move(why))
    {
    }
    End end = End::Finished;
    RipError error; // for Failed
    // With checks: every track saved, in order, and what the AccurateRip lookup came to
    // ("found", "not in database", or why it failed); the log's path when one was written.
    std::vector<TrackReport> tracks;
    QString accurateRipLookup;
    // With test and copy on a device of verified reads: "verified reads", or why the plain
    // reads were taken ("plain reads: /dev/sr0: cannot be opened").
    QString readMethod;
    QString logFile, cueFile;
    QString logFailure; // why the log or the cue sheet could not be written
};

// The file name without its extension: the part from the last dot on is dropped (a name
// without a dot stays whole). Used for tag titles, Vorbis titles and playlist titles alike.
QString titleOfName(const QString& name);
// The title the row's tags carry: its own, or else its name without the extension.
QString tagTitleOf(const RipRow& row);

} // namespace ripper
