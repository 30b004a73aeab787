#pragma once

// AccurateRip: the checksums that prove a rip equals what other users read from the same
// pressing, the disc identifiers the database files its entries under, the parser of the
// database's binary answers and the verdict per track.
//
// - The checksums are computed as the audio streams past (TrackChecksums::add), so a rip reads
//   its disc once. Audio is 16-bit little-endian stereo; one sample is one 32-bit word (left in
//   the low half). The AccurateRip sums skip, on the disc's first track, its first five frames
//   but one sample and, on its last audio track, its last five frames: the sectors drives with
//   different read offsets cannot agree on.
// - parseAccurateRipAnswer() is pure: it takes the bytes the server sent and checks every length
//   against them; a broken answer gives the offset of the first fault and no pressings.
// - Plain data and functions: any thread.
//
//   cdaudio::TrackChecksums sums(samples, track == 1, track == lastAudioTrack);
//   sums.add(chunk, bytes);   // ... for every chunk of the track, in order
//   const cdaudio::AccurateRipVerdict verdict = cdaudio::accurateRipVerdict(answer, trackIndex, sums);

#include "cdaudio/CdAudio.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace cdaudio {

constexpr std::uint32_t CD_SAMPLES_PER_FRAME = 588;
// The frames at either end of a disc the AccurateRip sums leave out.
constexpr std::uint32_t AR_EDGE_FRAMES = 5;

class TrackChecksums {
public:
    // `samples` is the track's length in stereo samples; `firstTrack` and `lastTrack` say whether
    // it is the disc's first track or its last audio track.
    TrackChecksums(std::uint64_t samples = 0, bool firstTrack = false, bool lastTrack = false);

    // The next bytes of the track's audio, in order; any length (a sample split between two
    // calls is joined).
    void add(const std::uint8_t* audio, std::size_t bytes);
    // The same for the AccurateRip sums only, crc32() left as it is: for a caller that has the
    // CRC of these bytes already (test and copy's windows), so they are not run through it twice.
    void addWithoutCrc(const std::uint8_t* audio, std::size_t bytes);

    std::uint32_t crc32() const { return m_crc; }
    std::uint32_t accurateRipV1() const { return m_low; }
    std::uint32_t accurateRipV2() const { return m_low + m_high; }
    std::uint64_t samplesSeen() const { return m_position; }

private:
    void addSamples(const std::uint8_t* audio, std::size_t count);

    std::uint64_t m_firstCounted;  // 1-based positions counted by the AccurateRip sums
    std::uint64_t m_lastCounted;
    std::uint64_t m_position = 0;  // samples added so far
    std::uint32_t m_crc = 0;
    std::uint32_t m_low = 0, m_high = 0;
    std::uint8_t m_partial[4]{};
    std::size_t m_partialBytes = 0;
};

// The identifiers of a disc in the database.
struct AccurateRipDiscId {
    int audioTracks = 0;
    std::uint32_t id1 = 0;   // the sum of the track offsets and the lead-out
    std::uint32_t id2 = 0;   // the sum of each offset (at least 1) times its track number
    std::uint32_t cddb = 0;  // the CDDB disc id
};

// Offsets are block numbers from the first track's address 0. A data track after the audio (an
// enhanced CD) counts as no track, and the audio then ends 11400 blocks before it (the session
// gap). Nothing for a TOC that describes no disc.
std::optional<AccurateRipDiscId> accurateRipDiscId(const CDToc& toc);

// "/accuraterip/a/b/c/dBAR-NNN-id1-id2-cddb.bin": a, b, c the last three hexadecimal digits of
// id1, the last first.
std::string accurateRipPath(const AccurateRipDiscId& id);

// One pressing (one submission group) of an entry.
struct AccurateRipPressing {
    AccurateRipDiscId id;
    struct Track {
        int confidence = 0;
        std::uint32_t checksum = 0;    // v1 or v2, whichever the submitter's ripper computed
        std::uint32_t frame450 = 0;    // the checksum of frame 450, used to find read offsets
    };
    std::vector<Track> tracks;
};

struct AccurateRipAnswer {
    std::vector<AccurateRipPressing> pressings;
    std::optional<std::size_t> errorOffset;  // the byte where a broken answer goes wrong
    std::string error;
};

// The database's answer: pressings one after the other, each a header (track count, id1, id2,
// CDDB id; 13 bytes, little-endian) and 9 bytes per track (confidence, checksum, frame-450
// checksum).
AccurateRipAnswer parseAccurateRipAnswer(const std::uint8_t* data, std::size_t size);

struct AccurateRipVerdict {
    enum class Kind { Accurate, NotAccurate, NotInDatabase };
    Kind kind = Kind::NotInDatabase;
    int confidence = 0;  // Accurate: the confidence of the best pressing that matches
    int pressings = 0;   // NotAccurate: how many pressings the entry holds for this disc

    // "Accurately ripped (confidence N)", "Not accurate (N pressings differ)", "Not in database".
    std::string text() const;
};

// The verdict for the track at `trackIndex` (0-based among the disc's audio tracks): only the
// pressings filed under `disc` (same identifiers and track count) are compared.
AccurateRipVerdict accurateRipVerdict(const std::vector<AccurateRipPressing>& pressings, const AccurateRipDiscId& disc,
                                      int trackIndex, std::uint32_t v1, std::uint32_t v2);

} // namespace cdaudio
