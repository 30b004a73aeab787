/*
 * Parses a Nero image into the disc it describes, in three passes run by Parser::run. findChunks
 * reads the footer and fixes where the chunk chain starts and ends; the first chunk also marks
 * audioEnd, the end of sector data. walkChunks follows the chain and hands each chunk to
 * readChunk. buildDisc then turns the single accepted track table into disc tracks and file runs.
 * DAO and TAO tables both fill tracks_, while cue, session and CD-TEXT chunks are only checked for
 * shape. Every fault goes through fail, which records the offset and message and returns false, so
 * each pass stops at the first one.
 */
#include "cdaudio/NrgLayout.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <optional>

namespace cdaudio {
namespace {

constexpr std::uint32_t AUDIO_SECTOR = 2352;
constexpr int MAX_TRACKS = 99;
// Bounds the chunk walk. Whatever the chain claims, at most 256 chunk headers are read.
constexpr int MAX_CHUNKS = 256;
// Two cue entries per track (INDEX 00 and 01) plus the lead-in and the lead-out.
constexpr std::uint64_t MAX_CUE_ENTRIES = 2 * MAX_TRACKS + 2;
constexpr std::uint64_t DAO_HEADER = 22;
constexpr std::uint64_t CDTEXT_PACK = 18;
// Together with the 18-byte pack size, this bounds a CD-TEXT body to 36864 bytes.
constexpr std::uint64_t MAX_CDTEXT_PACKS = 8 * 256;  // eight language blocks of 256 packs
constexpr std::uint8_t AUDIO_MODE = 0x07;
// A DAO mode byte for audio stored together with sub-channel data. readDao refuses such tracks,
// because audio must be plain 2352-byte frames.
constexpr std::uint8_t AUDIO_WITH_SUBCHANNEL_MODE = 0x10;
// The sector sizes a DAO data track may declare. Any other size fails the table.
constexpr std::uint32_t DATA_SECTORS[] = {2048, 2324, 2328, 2332, 2336, 2352, 2448};

// Reads `bytes` bytes as a big-endian unsigned number. For example, {0x00, 0x00, 0x01, 0x2C} gives
// 300.
std::uint64_t bigEndian(const std::uint8_t* p, int bytes)
{
    std::uint64_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value = value << 8 | p[i];
    return value;
}

bool chunkName(const std::uint8_t* p)
{
    for (int i = 0; i < 4; ++i) {
        const char c = char(p[i]);
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '!'))
            return false;
    }
    return true;
}

// Decodes a BCD byte, or gives -1 if either nibble is above 9. For example, 0x15 gives 15 and 0x1A
// gives -1.
int fromBcd(std::uint8_t value)
{
    const int high = value >> 4, low = value & 0x0F;
    return high > 9 || low > 9 ? -1 : high * 10 + low;
}

// One row of a track table. DAO rows fill index0, index1 and end from the table; TAO rows set
// index0 = index1 = start and take lba from the table.
struct TrackEntry {
    bool audio = true;
    std::uint32_t sectorBytes = AUDIO_SECTOR;
    std::uint64_t index0 = 0;  // DAO: file offsets of INDEX 00, INDEX 01 and the end
    std::uint64_t index1 = 0;
    std::uint64_t end = 0;
    std::uint64_t lba = 0;     // TAO: disc block of the track's start
};

// Sector size and kind of a track by its mode number (the high byte of a DAO mode word, the
// whole ETNF mode word).
std::optional<TrackEntry> trackMode(std::uint32_t mode)
{
    switch (mode) {
    case 0x00: return TrackEntry{false, 2048};  // mode 1
    case 0x02: return TrackEntry{false, 2048};  // mode 2 form 1
    case 0x03: return TrackEntry{false, 2336};  // mode 2
    case 0x05: return TrackEntry{false, 2352};  // mode 1, raw sectors
    case 0x06: return TrackEntry{false, 2352};  // mode 2, raw sectors
    case 0x07: return TrackEntry{true, AUDIO_SECTOR};
    default: return std::nullopt;
    }
}

// Keeps only a reference to the reader, so the ByteReader must outlive the parser. parseNrgImage
// builds and runs it in a single expression.
class Parser {
public:
    Parser(const ByteReader& read, std::uint64_t fileSize) : read_(read), fileSize_(fileSize) {}

    NrgParseResult run()
    {
        if (findChunks() && walkChunks() && buildDisc())
            result_.ok = true;
        // result_ is moved out, so run gives a full result only on its first call.
        return std::move(result_);
    }

private:
    // Always returns false, so a check can end with `return fail(...)`.
    bool fail(std::uint64_t offset, std::string message)
    {
        result_.errorOffset = offset;
        result_.error = std::move(message);
        return false;
    }

    bool readExactly(std::uint64_t offset, void* out, std::size_t bytes)
    {
        return read_(offset, out, bytes) == bytes;
    }

    bool findChunks()
    {
        std::uint8_t footer[12];
        if (fileSize_ < sizeof footer || !readExactly(fileSize_ - sizeof footer, footer, sizeof footer))
            return fail(0, "too short for a Nero image");
        if (std::memcmp(footer, "NER5", 4) == 0) {
            result_.newLayout = true;
            firstChunk_ = bigEndian(footer + 4, 8);
            chunksEnd_ = fileSize_ - 12;
        } else if (std::memcmp(footer + 4, "NERO", 4) == 0) {
            firstChunk_ = bigEndian(footer + 8, 4);
            chunksEnd_ = fileSize_ - 8;
        } else {
            return fail(fileSize_ - sizeof footer, "no Nero image footer");
        }
        // The first chunk must lie before the footer. For example, in the old layout a 10000-byte
        // file has its chunks end at 9992, so an offset of 9992 or more fails.
        if (firstChunk_ >= chunksEnd_)
            return fail(fileSize_ - sizeof footer, "the footer points outside the image");
        // Everything before the first chunk is sector data. The track tables are bounded by this
        // value.
        result_.audioEnd = firstChunk_;
        return true;
    }

    bool walkChunks()
    {
        std::uint64_t at = firstChunk_;
        for (int n = 0; n < MAX_CHUNKS; ++n) {
            std::uint8_t header[8];
            // `at > chunksEnd_` is tested first, so `chunksEnd_ - at` cannot wrap.
            if (at > chunksEnd_ || chunksEnd_ - at < sizeof header || !readExactly(at, header, sizeof header))
                return fail(at, "the chunk chain runs past the end of the image");
            if (!chunkName(header))
                return fail(at, "broken chunk chain (no chunk name)");
            const std::string name(reinterpret_cast<const char*>(header), 4);
            const std::uint64_t size = bigEndian(header + 4, 4);
            if (name == "END!")
                return true;
            // Header room was checked above, so this subtraction cannot wrap.
            if (size > chunksEnd_ - at - sizeof header)
                return fail(at, "chunk " + name + " runs past the end of the image");
            if (!readChunk(name, at, size))
                return false;
            at += sizeof header + size;
        }
        return fail(at, "too many chunks");
    }

    // Reads a chunk body of `size` bytes, already known to lie inside the image and to be no
    // larger than the caller's bound.
    bool body(std::uint64_t at, std::uint64_t size, std::vector<std::uint8_t>& out)
    {
        out.resize(std::size_t(size));
        // The +8 skips the chunk header, and an empty body reads nothing. A short read records the
        // fault through fail and yields false.
        return size == 0 || readExactly(at + 8, out.data(), out.size()) || fail(at, "cannot read a chunk");
    }

    bool readChunk(const std::string& name, std::uint64_t at, std::uint64_t size)
    {
        if (name == "CUES" || name == "CUEX")
            return readCue(name, at, size);
        if (name == "DAOI" || name == "DAOX")
            return readDao(name == "DAOX", at, size);
        if (name == "ETNF" || name == "ETN2")
            return readTao(name == "ETN2", at, size);
        if (name == "SINF") {
            // A second SINF chunk means a second session, which is refused. The body of a SINF
            // chunk must be exactly 4 bytes.
            if (++sessions_ > 1)
                return fail(at, "images of more than one session are not supported");
            return size == 4 || fail(at, "SINF chunk of " + std::to_string(size) + " bytes");
        }
        if (name == "CDTX")
            return readCdText(at, size);
        return true;  // media type, disc info and the like do not shape the disc
    }

    bool readCue(const std::string& name, std::uint64_t at, std::uint64_t size)
    {
        if (cueSeen_)
            return fail(at, "a second cue table");
        cueSeen_ = true;
        // Each cue entry is 8 bytes. Of each entry, only the BCD track byte and index byte are
        // checked.
        if (size == 0 || size % 8 != 0)
            return fail(at, name + " chunk of " + std::to_string(size) + " bytes");
        if (size / 8 > MAX_CUE_ENTRIES)
            return fail(at, name + " chunk of " + std::to_string(size / 8) + " entries");
        std::vector<std::uint8_t> bytes;
        if (!body(at, size, bytes))
            return false;
        int lastTrack = 0;
        for (std::size_t i = 0; i < bytes.size(); i += 8) {
            const std::uint8_t* e = &bytes[i];
            // 0xAA, the lead-out, counts as track 100 so that it sorts after 1 to 99. A track
            // number may repeat (INDEX 00 and 01), but it never goes backwards.
            const int track = e[1] == 0xAA ? 100 : fromBcd(e[1]);
            const int index = fromBcd(e[2]);
            if (track < 0 || index < 0 || track < lastTrack)
                return fail(at + 8 + i, "broken cue entry");
            lastTrack = track;
        }
        return true;
    }

    bool readDao(bool wide, std::uint64_t at, std::uint64_t size)
    {
        // A non-empty tracks_ means a table of either kind was already read. That is why a DAO
        // table after a TAO table also fails.
        if (!tracks_.empty())
            return fail(at, "a second track table (images of more than one session are not supported)");
        // Each row is 18 bytes of fixed fields plus three offsets of 4 or 8 bytes. That gives 30
        // bytes for a DAOI row and 42 for a DAOX row, so a 3-track DAOI chunk is 22 + 90 = 112
        // bytes.
        const std::uint64_t entryBytes = 18 + (wide ? 24 : 12);
        if (size < DAO_HEADER || (size - DAO_HEADER) % entryBytes != 0)
            return fail(at, "track table of " + std::to_string(size) + " bytes");
        const std::uint64_t count = (size - DAO_HEADER) / entryBytes;
        if (count == 0 || count > MAX_TRACKS)
            return fail(at, "track table of " + std::to_string(count) + " tracks");
        std::vector<std::uint8_t> bytes;
        if (!body(at, size, bytes))
            return false;
        // Bytes 20 and 21 of the header are the first and last track numbers. They must span
        // exactly `count` tracks, for example 1 to 12 for 12 rows.
        firstTrack_ = bytes[20];
        const int lastTrack = bytes[21];
        if (firstTrack_ < 1 || lastTrack > MAX_TRACKS || lastTrack - firstTrack_ + 1 != int(count))
            return fail(at, "track numbers " + std::to_string(firstTrack_) + " to " + std::to_string(lastTrack)
                                + " for " + std::to_string(count) + " tracks");
        for (std::uint64_t t = 0; t < count; ++t) {
            const std::uint8_t* e = &bytes[std::size_t(DAO_HEADER + t * entryBytes)];
            const std::uint64_t where = at + 8 + DAO_HEADER + t * entryBytes;
            // Audio must be plain 2352-byte frames; a data track is only listed, so any sector
            // size a data track can have will do.
            TrackEntry entry;
            entry.audio = e[14] == AUDIO_MODE;
            entry.sectorBytes = std::uint32_t(bigEndian(e + 12, 2));
            if (e[14] == AUDIO_WITH_SUBCHANNEL_MODE)
                return fail(where, "track " + trackName(t) + " stores sub-channel data with its audio");
            if (entry.audio ? entry.sectorBytes != AUDIO_SECTOR
                            : std::find(std::begin(DATA_SECTORS), std::end(DATA_SECTORS), entry.sectorBytes)
                                  == std::end(DATA_SECTORS))
                return fail(where, "track " + trackName(t) + " has sectors of " + std::to_string(entry.sectorBytes)
                                       + " bytes, which its mode does not have");
            const std::uint32_t sector = entry.sectorBytes;
            const int width = wide ? 8 : 4;
            entry.index0 = bigEndian(e + 18, width);
            entry.index1 = bigEndian(e + 18 + width, width);
            entry.end = bigEndian(e + 18 + 2 * width, width);
            if (!(entry.index0 <= entry.index1 && entry.index1 <= entry.end))
                return fail(where, "track " + trackName(t) + " has its indexes out of order");
            // Since index0 <= index1 <= end was just checked, this one bound keeps all three
            // offsets within the sector data.
            if (entry.end > result_.audioEnd)
                return fail(where, "track " + trackName(t) + " runs past the audio of the image");
            // For example, 75 * 2352 bytes from INDEX 01 to the end is fine, but one byte more
            // fails.
            if ((entry.index1 - entry.index0) % sector != 0 || (entry.end - entry.index1) % sector != 0)
                return fail(where, "track " + trackName(t) + " is not a whole number of sectors");
            // Rows must come in file order without overlapping. A gap between two tracks is
            // allowed.
            if (!tracks_.empty() && entry.index0 < tracks_.back().end)
                return fail(where, "track " + trackName(t) + " overlaps the track before it");
            tracks_.push_back(entry);
        }
        result_.discAtOnce = true;
        tableAt_ = at;
        return true;
    }

    bool readTao(bool wide, std::uint64_t at, std::uint64_t size)
    {
        if (!tracks_.empty())
            return fail(at, "a second track table (images of more than one session are not supported)");
        // Only the offset, length, mode word and start block are read from each row. The remaining
        // bytes of the 20- or 32-byte row are skipped.
        const std::uint64_t entryBytes = wide ? 32 : 20;
        if (size == 0 || size % entryBytes != 0)
            return fail(at, "track table of " + std::to_string(size) + " bytes");
        const std::uint64_t count = size / entryBytes;
        if (count > MAX_TRACKS)
            return fail(at, "track table of " + std::to_string(count) + " tracks");
        std::vector<std::uint8_t> bytes;
        if (!body(at, size, bytes))
            return false;
        // A TAO table carries no track numbers, so numbering starts at 1.
        firstTrack_ = 1;
        for (std::uint64_t t = 0; t < count; ++t) {
            const std::uint8_t* e = &bytes[std::size_t(t * entryBytes)];
            const std::uint64_t where = at + 8 + t * entryBytes;
            const int width = wide ? 8 : 4;
            const std::uint64_t offset = bigEndian(e, width);
            const std::uint64_t length = bigEndian(e + width, width);
            // The mode word is 4 bytes even in wide rows, and it is matched whole by trackMode.
            const std::optional<TrackEntry> mode = trackMode(std::uint32_t(bigEndian(e + 2 * width, 4)));
            if (!mode)
                return fail(where, "track " + trackName(t) + " has an unsupported mode");
            TrackEntry entry = *mode;
            // Compared as `length > audioEnd - offset`, so `offset + length` cannot overflow.
            if (offset > result_.audioEnd || length > result_.audioEnd - offset)
                return fail(where, "track " + trackName(t) + " runs past the audio of the image");
            if (length % entry.sectorBytes != 0)
                return fail(where, "track " + trackName(t) + " is not a whole number of sectors");
            entry.index0 = entry.index1 = offset;
            entry.end = offset + length;
            // buildDisc uses this block to place the track and the silence before it.
            entry.lba = bigEndian(e + 2 * width + 4, 4);
            tracks_.push_back(entry);
        }
        result_.discAtOnce = false;
        tableAt_ = at;
        return true;
    }

    // CD-TEXT is not used, but a broken block marks a broken image: whole 18-byte packs of the
    // known pack types, with the three size-information packs every block ends in.
    bool readCdText(std::uint64_t at, std::uint64_t size)
    {
        if (size == 0 || size % CDTEXT_PACK != 0 || size / CDTEXT_PACK > MAX_CDTEXT_PACKS)
            return fail(at, "CD-TEXT chunk of " + std::to_string(size) + " bytes");
        std::vector<std::uint8_t> bytes;
        if (!body(at, size, bytes))
            return false;
        int sizePacks = 0;
        for (std::size_t i = 0; i < bytes.size(); i += CDTEXT_PACK) {
            // A pack's first byte is its type, 0x80 to 0x8F. 0x8F is the size-information pack,
            // and at least three of them are required.
            if (bytes[i] < 0x80 || bytes[i] > 0x8F)
                return fail(at + 8 + i, "broken CD-TEXT pack");
            sizePacks += bytes[i] == 0x8F;
        }
        if (sizePacks < 3)
            return fail(at, "CD-TEXT without its size information");
        return true;
    }

    // Gives the disc number of a row for messages: firstTrack_ plus the row index.
    std::string trackName(std::uint64_t index) const { return std::to_string(firstTrack_ + int(index)); }

    bool buildDisc()
    {
        if (tracks_.empty())
            return fail(firstChunk_, "no track table");
        // Counts disc frames from block 0 as runs are added.
        std::uint64_t disc = 0;
        // Frame counts come from the image: each is checked before it can overflow anything.
        const auto addRun = [&](std::uint64_t frames, bool silence, std::uint64_t offset, bool audio) {
            // Compares against the room left instead of adding, so `disc + frames` never overflows
            // and disc never exceeds MAX_DISC_FRAMES.
            if (frames > MAX_DISC_FRAMES - disc)
                return fail(tableAt_, DISC_TOO_LONG);
            // Empty stretches are not stored, so every run holds at least one frame.
            if (frames > 0)
                result_.runs.push_back(NrgRun{std::uint32_t(disc), std::uint32_t(frames), silence, offset, audio});
            disc += frames;
            return true;
        };
        for (std::size_t t = 0; t < tracks_.size(); ++t) {
            const TrackEntry& e = tracks_[t];
            // A pregap run belongs to the tail of the previous track, so it takes that track's
            // audio flag.
            const bool previousAudio = t == 0 || tracks_[t - 1].audio;
            if (result_.discAtOnce) {
                // The first track's pregap lies before block 0; a later one's is the tail of
                // the track before it, as a TOC counts it. Data sectors there read as silence.
                if (t > 0 && !addRun((e.index1 - e.index0) / e.sectorBytes, !e.audio, e.index0, previousAudio))
                    return false;
            } else {
                // In TAO mode, the space between the previous track's end and this lba becomes a
                // silence run with no bytes in the file. For example, a previous end at 10000 and
                // an lba of 10150 give 150 silent frames.
                if (e.lba < disc)
                    return fail(tableAt_, "track " + trackName(t) + " starts inside the track before it");
                if (!addRun(e.lba - disc, true, 0, previousAudio))
                    return false;
            }
            DiscTrack track;
            track.number = firstTrack_ + int(t);
            // The start is taken after the pregap run, so it marks INDEX 01.
            track.start = std::uint32_t(disc);
            track.audio = e.audio;
            result_.layout.tracks.push_back(track);
            // This is the track's own run, from INDEX 01 to its end, in whole sectors because of
            // the divisibility check in the table reader.
            if (!addRun((e.end - e.index1) / e.sectorBytes, false, e.index1, e.audio))
                return false;
        }
        // The lead-out follows directly after the last track's frames.
        result_.layout.leadOut = std::uint32_t(disc);
        return true;
    }

    const ByteReader& read_;
    std::uint64_t fileSize_;
    std::uint64_t firstChunk_ = 0;
    std::uint64_t chunksEnd_ = 0;
    // The offset of the track table. It is reported by faults found while the disc is being built.
    std::uint64_t tableAt_ = 0;
    std::vector<TrackEntry> tracks_;
    int firstTrack_ = 1;
    int sessions_ = 0;
    bool cueSeen_ = false;
    NrgParseResult result_;
};

}  // namespace

NrgParseResult parseNrgImage(const ByteReader& read, std::uint64_t fileSize)
{
    return Parser(read, fileSize).run();
}

}  // namespace cdaudio
