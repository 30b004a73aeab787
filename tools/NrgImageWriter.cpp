/*
 * Builds a Nero image in one pass: the track sectors are streamed into a ".part" file while a
 * Track record notes each track's file offsets and disc block, then tables() appends the chunks
 * describing them and a footer pointing back to where those chunks start. The kind picks 32- or
 * 64-bit fields and either cue plus DAO chunks or a single ETN chunk. The finished file replaces
 * the target by rename only after it has closed without error.
 */
#include "tools/NrgImageWriter.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace cdimage {
namespace {

constexpr std::uint32_t FRAME_BYTES = 2352;
constexpr std::uint32_t DATA_SECTOR = 2048;
constexpr std::uint32_t PREGAP_FRAMES = 150;
constexpr std::uint32_t WRITE_CHUNK_FRAMES = 75;
constexpr std::uint32_t MAX_DISC_MINUTES = 100;

using Bytes = std::vector<std::uint8_t>;

// Big-endian: put(out, 0x0700, 2) appends 07 00.
void put(Bytes& out, std::uint64_t value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back(std::uint8_t(value >> (8 * i)));
}

// Copies exactly four bytes, so `text` must have at least four characters.
void putText(Bytes& out, const char* text)
{
    out.insert(out.end(), text, text + 4);
}

// Packs a value from 0 to 99 into two decimal digits: 12 becomes 0x12.
std::uint8_t bcd(int value)
{
    return std::uint8_t(value / 10 * 16 + value % 10);
}

// index0 is where the track's pregap starts in the file, index1 where its own sectors start, and
// end is one past its last byte; lba may be negative.
struct Track {
    bool audio = true;
    std::uint64_t index0 = 0;  // file offsets
    std::uint64_t index1 = 0;
    std::uint64_t end = 0;
    std::int64_t lba = 0;      // disc block of INDEX 01
};

// A chunk is a four-byte name, a 32-bit big-endian body length, then the body.
void chunk(Bytes& out, const char* name, const Bytes& body)
{
    putText(out, name);
    put(out, body.size(), 4);
    out.insert(out.end(), body.begin(), body.end());
}

// Each entry is eight bytes. Wide entries hold the block as a 32-bit two's complement, so -150 is
// FF FF FF 6A. Old entries hold minutes, seconds and frames in BCD of lba + 150: block 4500
// becomes 4650, which is 01:02:00.
void cueEntry(Bytes& out, bool audio, std::uint8_t track, int index, std::int64_t lba, bool wide)
{
    out.push_back(audio ? 0x01 : 0x41);
    out.push_back(track);
    out.push_back(bcd(index));
    out.push_back(0);
    if (wide) {
        put(out, std::uint32_t(std::int32_t(lba)), 4);
        return;
    }
    const std::int64_t absolute = lba + PREGAP_FRAMES;  // disc time counts the lead-in
    out.push_back(0);
    out.push_back(bcd(int(absolute / (60 * 75))));
    out.push_back(bcd(int(absolute / 75 % 60)));
    out.push_back(bcd(int(absolute % 75)));
}

// Everything after the sectors: cue entries and the track table, session info, the end mark
// and the footer.
Bytes tables(const std::vector<Track>& tracks, std::uint64_t firstChunk, std::int64_t leadOut, NrgKind kind)
{
    const bool wide = kind == NrgKind::DaoNew || kind == NrgKind::TaoNew;
    const bool dao = kind == NrgKind::DaoNew || kind == NrgKind::DaoOld;
    Bytes out;
    if (dao) {
        Bytes cue;
        cueEntry(cue, tracks[0].audio, 0, 0, -std::int64_t(PREGAP_FRAMES), wide);
        for (std::size_t t = 0; t < tracks.size(); ++t) {
            // The pregap in frames comes from the bytes stored between index0 and index1. With the
            // default of 150 frames, track 1 has 352800 bytes, so its index 0 is at block -150.
            // Every other track stores none, so its index 0 equals its index 1.
            const std::int64_t pregap = std::int64_t((tracks[t].index1 - tracks[t].index0)
                                                     / (tracks[t].audio ? FRAME_BYTES : DATA_SECTOR));
            cueEntry(cue, tracks[t].audio, bcd(int(t + 1)), 0, tracks[t].lba - pregap, wide);
            cueEntry(cue, tracks[t].audio, bcd(int(t + 1)), 1, tracks[t].lba, wide);
        }
        // A closing entry numbered 0xAA marks the lead-out, at the block after the last track.
        cueEntry(cue, tracks.back().audio, 0xAA, 1, leadOut, wide);
        chunk(out, wide ? "CUEX" : "CUES", cue);

        Bytes dao(20, 0);  // size (filled below), catalogue number (14 bytes), disc type 0
        dao.push_back(1);
        // With at most 99 tracks, the count fits in one byte.
        dao.push_back(std::uint8_t(tracks.size()));
        for (const Track& t : tracks) {
            dao.resize(dao.size() + 12, '0');  // ISRC
            put(dao, t.audio ? FRAME_BYTES : DATA_SECTOR, 2);
            put(dao, t.audio ? 0x0700 : 0x0000, 2);
            put(dao, 0x0001, 2);
            // The old layout keeps offsets in 32 bits. That is enough because the 100-minute cap
            // is 450000 frames, or 1058400000 bytes.
            for (std::uint64_t offset : {t.index0, t.index1, t.end})
                put(dao, offset, wide ? 8 : 4);
        }
        // The size counts the whole body, its own four bytes included, so it is patched in once
        // the body is complete.
        Bytes size;
        put(size, dao.size(), 4);
        std::copy(size.begin(), size.end(), dao.begin());
        chunk(out, wide ? "DAOX" : "DAOI", dao);
    } else {
        Bytes etn;
        for (const Track& t : tracks) {
            put(etn, t.index1, wide ? 8 : 4);
            put(etn, t.end - t.index1, wide ? 8 : 4);
            put(etn, t.audio ? 7 : 0, 4);
            // Track-at-once blocks start at 0 and only grow, so the cast never sees a negative
            // value.
            put(etn, std::uint64_t(t.lba), 4);
            put(etn, 0, wide ? 8 : 4);
        }
        chunk(out, wide ? "ETN2" : "ETNF", etn);
    }
    Bytes sinf;
    put(sinf, tracks.size(), 4);
    chunk(out, "SINF", sinf);
    if (wide) {
        Bytes mtyp;
        put(mtyp, 1, 4);  // CD-ROM
        chunk(out, "MTYP", mtyp);
    }
    chunk(out, "END!", {});
    // The footer holds the offset where the chunks begin, which is the size of the sector area, so
    // a reader can find the tables from the end of the file.
    if (wide) {
        putText(out, "NER5");
        put(out, firstChunk, 8);
    } else {
        putText(out, "NERO");
        put(out, firstChunk, 4);
    }
    return out;
}

bool fail(std::string* error, const std::string& message)
{
    if (error)
        *error = message;
    return false;
}

}  // namespace

bool writeNrgImage(const std::string& path, const std::vector<std::uint32_t>& trackFrames,
                   const NrgOptions& options, std::string* error)
{
    // A data track, if any, counts toward the 99-track limit.
    const std::size_t trackCount = trackFrames.size() + (options.dataFrames > 0 ? 1 : 0);
    if (trackFrames.empty() || trackCount > 99)
        return fail(error, "an audio CD holds 1 to 99 tracks");
    std::uint64_t total = options.dataFrames;
    for (std::uint32_t frames : trackFrames)
        total += frames;
    if (total == 0)
        return fail(error, "the disc would hold no audio");
    const bool dao = options.kind == NrgKind::DaoNew || options.kind == NrgKind::DaoOld;
    // Each gap after the first track adds 150 frames, so three tracks add 300 to the length check.
    // The stored disc-at-once pregap is not counted.
    if (!dao)
        total += std::uint64_t(trackCount - 1) * TAO_GAP_FRAMES;
    if (total > std::uint64_t(MAX_DISC_MINUTES) * 60 * 75)
        return fail(error, "the disc would be longer than 100 minutes");
    const std::string part = path + ".part";
    std::FILE* out = std::fopen(part.c_str(), "wb");
    if (!out)
        return fail(error, "cannot write " + part);

    bool ok = true;
    std::uint64_t offset = 0;
    std::int64_t disc = 0;
    std::vector<Track> tracks;
    // After the first failed write nothing more is written, but `offset` keeps growing; the loops
    // stop once `ok` is false.
    const auto writeBytes = [&](const Bytes& bytes) {
        ok = ok && std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
        offset += bytes.size();
    };
    for (std::size_t t = 0; ok && t < trackCount; ++t) {
        Track track;
        track.audio = t < trackFrames.size();
        track.index0 = offset;
        // The zeros written here lie between index0 and index1 and become track 1's pregap.
        if (dao && t == 0)
            writeBytes(Bytes(std::size_t(options.firstPregapFrames) * FRAME_BYTES, 0));
        // The gap is not written to the file: only the disc block advances, so index0 equals
        // index1 and the silence sits after the earlier track on the disc.
        if (!dao && t > 0)
            disc += TAO_GAP_FRAMES;
        track.index1 = offset;
        track.lba = disc;
        if (track.audio) {
            // Writing one second (75 frames, 176400 bytes) at a time keeps memory small. Because
            // each piece starts at its frame offset `done`, 200 frames are written as 75, 75 and
            // 50 and give the same bytes as a single call.
            for (std::uint32_t done = 0; ok && done < trackFrames[t]; done += WRITE_CHUNK_FRAMES)
                writeBytes(expectedTrackBytes(int(t), done, std::min(WRITE_CHUNK_FRAMES, trackFrames[t] - done),
                                              options.pattern));
            disc += trackFrames[t];
        } else {
            for (std::uint32_t s = 0; ok && s < options.dataFrames; ++s)
                writeBytes(Bytes(DATA_SECTOR, std::uint8_t(0xD0 + s % 16)));
            disc += options.dataFrames;
        }
        track.end = offset;
        tracks.push_back(track);
    }
    // The current offset is where the chunks begin, and `disc` is now the lead-out block.
    if (ok)
        writeBytes(tables(tracks, offset, disc, options.kind));
    // The file is closed even after a failed write, and a failed close also counts as a failure.
    ok = std::fclose(out) == 0 && ok;
    std::error_code ec;
    if (ok)
        std::filesystem::rename(part, path, ec);
    // A failed rename also removes the partial file, so the target keeps its old contents or does
    // not exist.
    if (!ok || ec) {
        std::remove(part.c_str());
        return fail(error, "cannot write the image " + path + " (disk full or no permission?)");
    }
    return true;
}

}  // namespace cdimage
