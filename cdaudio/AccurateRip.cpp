// AccurateRip checksums, disc identifiers, the answer parser and the verdicts.
#include "cdaudio/AccurateRip.h"

#include "cdaudio/AccurateRipSums.h"
#include "cdaudio/AudioCrc.h"
#include "cdaudio/Cddb.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace cdaudio {

namespace {

// The gap between the audio session and the data session of an enhanced CD.
constexpr std::uint32_t SESSION_GAP_FRAMES = 11400;
// One byte of track count followed by three little-endian 32-bit words (id1, id2, CDDB id): 1 + 4
// + 4 + 4.
constexpr std::size_t PRESSING_HEADER_BYTES = 13;
// One confidence byte, then the checksum and the frame-450 checksum as 32-bit words: 1 + 4 + 4.
constexpr std::size_t TRACK_ENTRY_BYTES = 9;

// Assembles the value byte by byte, so the result is the same on any host byte order and needs no
// alignment.
std::uint32_t littleEndian32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}

// A TOC entry counts as data when bit 0x04 of its addressControl byte is set.
bool isDataEntry(const CDTocEntry& entry)
{
    return (entry.addressControl & 0x04) != 0;
}

} // namespace

// Positions are 1-based. On a first track counting starts at 5 × 588 = 2940, so samples 1 to 2939
// are skipped; other tracks count from sample 1. On a last track the final 2940 samples are
// skipped, e.g. a 100000-sample track counts up to 97060.
TrackChecksums::TrackChecksums(std::uint64_t samples, bool firstTrack, bool lastTrack)
{
    const std::uint64_t edge = std::uint64_t(AR_EDGE_FRAMES) * CD_SAMPLES_PER_FRAME;
    m_firstCounted = firstTrack ? edge : 1;
    // A last track shorter than the edge has no sample the sums count.
    m_lastCounted = lastTrack ? (samples > edge ? samples - edge : 0) : samples;
}

// Clips a run of whole samples to the counted window and hands the clipped part to weightedSums,
// using its 1-based position as the first weight; m_position advances by the full count even when
// nothing is summed. Example on a first track with m_position 2930 and count 20: positions 2931 to
// 2950 give from 2940 and to 2950, so 11 samples 36 bytes in, weighted from 2940.
void TrackChecksums::addSamples(const std::uint8_t* audio, std::size_t count)
{
    // Positions first .. first + count - 1; only those in [m_firstCounted, m_lastCounted] count.
    const std::uint64_t first = m_position + 1;
    m_position += count;
    const std::uint64_t from = std::max(first, m_firstCounted);
    const std::uint64_t to = std::min(first + count - 1, m_lastCounted);
    // Nothing is summed when the run is empty or lies wholly outside the window, e.g. a last
    // track's final samples past m_lastCounted.
    if (count == 0 || from > to)
        return;
    // The hot loop of a checked rip (AccurateRipSums.h): one pass for both sums.
    const WeightedSums sums = weightedSums(audio + (from - first) * 4, std::size_t(to - from + 1), std::uint32_t(from));
    // Unsigned addition wraps modulo 2^32, so a track fed in many calls gives the same sums as one
    // call.
    m_low += sums.low;
    m_high += sums.high;
}

// The CRC runs over every byte as given, including split samples and samples outside the
// AccurateRip window; only the weighted sums are clipped.
void TrackChecksums::add(const std::uint8_t* audio, std::size_t bytes)
{
    m_crc = crc32Update(m_crc, audio, bytes);
    addWithoutCrc(audio, bytes);
}

// First completes a sample left incomplete by the previous call, then sums the whole samples in
// place, then keeps the 0 to 3 trailing bytes for the next call. Example: with 2 bytes held and 10
// given, 2 bytes complete the held sample, 8 make two whole samples, and nothing is left over.
void TrackChecksums::addWithoutCrc(const std::uint8_t* audio, std::size_t bytes)
{
    std::size_t i = 0;
    // The m_partialBytes > 0 test keeps this loop from starting a new partial sample; bytes that
    // begin a sample go to the whole-sample step below.
    while (m_partialBytes > 0 && m_partialBytes < 4 && i < bytes)
        m_partial[m_partialBytes++] = audio[i++];
    if (m_partialBytes == 4) {
        addSamples(m_partial, 1);
        m_partialBytes = 0;
    }
    const std::size_t whole = (bytes - i) / 4;
    addSamples(audio + i, whole);
    i += whole * 4;
    while (i < bytes)
        m_partial[m_partialBytes++] = audio[i++];
}

// Rejects an impossible track range or offsets that do not strictly rise. id1 sums the offsets and
// the lead-out; id2 sums each offset times its track number, an offset of 0 counting as 1.
// Example: tracks at 0 and 15000, lead-out 30000: id1 = 45000, id2 = 1·1 + 15000·2 + 30000·3 =
// 120001.
std::optional<AccurateRipDiscId> accurateRipDiscId(const CDToc& toc)
{
    if (toc.firstTrack < 1 || toc.lastTrack < toc.firstTrack || toc.lastTrack > 99)
        return std::nullopt;
    int tracks = toc.lastTrack - toc.firstTrack + 1;
    // The entry just after the last track is read as the lead-out.
    std::uint32_t leadOut = tocEntryStart(toc.entries[tracks]);
    // An enhanced CD: the data session after the audio is no track of the audio disc.
    if (tracks > 1 && isDataEntry(toc.entries[tracks - 1])) {
        const std::uint32_t dataStart = tocEntryStart(toc.entries[tracks - 1]);
        // A data track starting inside the gap would make the subtraction wrap, so such a TOC
        // gives no id; data at 200000 puts the audio lead-out at 188600.
        if (dataStart < SESSION_GAP_FRAMES)
            return std::nullopt;
        leadOut = dataStart - SESSION_GAP_FRAMES;
        --tracks;
    }
    AccurateRipDiscId id;
    std::uint32_t previous = 0;
    for (int i = 0; i < tracks; ++i) {
        const std::uint32_t offset = tocEntryStart(toc.entries[i]);
        // Equal or falling offsets describe no disc.
        if (i > 0 && offset <= previous)
            return std::nullopt;
        previous = offset;
        id.id1 += offset;
        id.id2 += std::max<std::uint32_t>(offset, 1) * std::uint32_t(i + 1);
    }
    // The lead-out must lie after the start of the last counted track.
    if (leadOut <= previous)
        return std::nullopt;
    id.id1 += leadOut;
    id.id2 += leadOut * std::uint32_t(tracks + 1);
    // Counts only audio entries among the kept tracks; a data track that stays among them still
    // adds to id1 and id2 but not to this count.
    id.audioTracks = 0;
    for (int i = 0; i < tracks; ++i)
        id.audioTracks += isDataEntry(toc.entries[i]) ? 0 : 1;
    // cddbDiscId gets the unmodified TOC, not the trimmed track count used above.
    id.cddb = cddbDiscId(toc);
    return id;
}

// id1's lowest hex digit comes first, then the next two, then the track count in three decimal
// digits and the three ids in eight hex digits each. Example: id1 45000 (0xafc8), id2 120001 gives
// "/accuraterip/8/c/f/dBAR-002-0000afc8-0001d4c1-…"; with at most 99 tracks the path is 58
// characters, inside the 96-byte buffer.
std::string accurateRipPath(const AccurateRipDiscId& id)
{
    char path[96];
    std::snprintf(path, sizeof path, "/accuraterip/%x/%x/%x/dBAR-%03d-%08x-%08x-%08x.bin", unsigned(id.id1 & 0xf),
                  unsigned((id.id1 >> 4) & 0xf), unsigned((id.id1 >> 8) & 0xf), id.audioTracks, unsigned(id.id1),
                  unsigned(id.id2), unsigned(id.cddb));
    return path;
}

// Walks the buffer pressing by pressing and checks each length before reading it. Any fault drops
// every pressing parsed so far and records where parsing stopped. Example: a one-track pressing
// takes 13 + 9 = 22 bytes, so a 30-byte answer parses it and then fails at offset 22 with a short
// header.
AccurateRipAnswer parseAccurateRipAnswer(const std::uint8_t* data, std::size_t size)
{
    AccurateRipAnswer answer;
    // Returns a copy of answer with its pressings cleared, so every early return carries an error
    // and no pressings.
    const auto broken = [&answer](std::size_t offset, const char* what) {
        answer.pressings.clear();
        answer.errorOffset = offset;
        answer.error = what;
        return answer;
    };
    if (size == 0)
        return broken(0, "the answer is empty");
    std::size_t at = 0;
    while (at < size) {
        if (size - at < PRESSING_HEADER_BYTES)
            return broken(at, "a pressing's header is cut short");
        AccurateRipPressing pressing;
        const int tracks = data[at];
        if (tracks == 0 || tracks > 99)
            return broken(at, "a pressing names no possible track count");
        pressing.id.audioTracks = tracks;
        pressing.id.id1 = littleEndian32(data + at + 1);
        pressing.id.id2 = littleEndian32(data + at + 5);
        pressing.id.cddb = littleEndian32(data + at + 9);
        at += PRESSING_HEADER_BYTES;
        // Compares the whole 9-byte entries left against the track count: with 17 bytes left only
        // one fits, so a two-track pressing fails here at the offset just after its header.
        if ((size - at) / TRACK_ENTRY_BYTES < std::size_t(tracks))
            return broken(at, "a pressing's tracks are cut short");
        for (int t = 0; t < tracks; ++t, at += TRACK_ENTRY_BYTES)
            pressing.tracks.push_back({data[at], littleEndian32(data + at + 1), littleEndian32(data + at + 5)});
        answer.pressings.push_back(std::move(pressing));
    }
    return answer;
}

// NotInDatabase breaks out of the switch, so the fallback return also covers any other value of
// kind.
std::string AccurateRipVerdict::text() const
{
    switch (kind) {
    case Kind::Accurate:
        return "Accurately ripped (confidence " + std::to_string(confidence) + ")";
    case Kind::NotAccurate:
        // Singular for exactly one pressing: "Not accurate (1 pressing differs)", otherwise e.g.
        // "(3 pressings differ)".
        return "Not accurate (" + std::to_string(pressings) + (pressings == 1 ? " pressing differs)" : " pressings differ)");
    case Kind::NotInDatabase:
        break;
    }
    return "Not in database";
}

// Only pressings with the same track count, id1, id2 and CDDB id, and an entry at trackIndex, are
// compared. A pressing matches when its confidence is positive and its checksum equals v1 or v2.
// The verdict keeps the highest matching confidence, and one match makes it Accurate even if
// others differ. With nothing comparable it stays NotInDatabase.
AccurateRipVerdict accurateRipVerdict(const std::vector<AccurateRipPressing>& pressings, const AccurateRipDiscId& disc,
                                      int trackIndex, std::uint32_t v1, std::uint32_t v2)
{
    AccurateRipVerdict verdict;
    for (const AccurateRipPressing& pressing : pressings) {
        if (pressing.id.audioTracks != disc.audioTracks || pressing.id.id1 != disc.id1 || pressing.id.id2 != disc.id2
            || pressing.id.cddb != disc.cddb || trackIndex < 0 || std::size_t(trackIndex) >= pressing.tracks.size())
            continue;
        const AccurateRipPressing::Track& track = pressing.tracks[std::size_t(trackIndex)];
        if (track.confidence > 0 && (track.checksum == v1 || track.checksum == v2)) {
            verdict.kind = AccurateRipVerdict::Kind::Accurate;
            verdict.confidence = std::max(verdict.confidence, track.confidence);
        } else {
            // Differing pressings are counted even when another matches; text() shows the count
            // only when none matched.
            ++verdict.pressings;
        }
    }
    if (verdict.kind != AccurateRipVerdict::Kind::Accurate && verdict.pressings > 0)
        verdict.kind = AccurateRipVerdict::Kind::NotAccurate;
    return verdict;
}

} // namespace cdaudio
