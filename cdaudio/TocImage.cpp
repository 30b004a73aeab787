// cdrdao images (.toc). libcdio's reader takes only the plainest tables (no SWAP, no WAVE
// header, no sample offsets, no silence), so the table is read here into the same file-backed
// image as a cue sheet.

#include "cdaudio/FileImage.h"
#include "cdaudio/ImageFiles.h"
#include "cdaudio/ImageReaders.h"
#include "cdaudio/TocSheet.h"
#include "cdaudio/WaveData.h"

#include <algorithm>
#include <cctype>

namespace cdaudio {
namespace {

// The table is read whole as text, and a table longer than this is refused by readImageText
// instead of being parsed.
constexpr std::size_t MAX_TABLE_BYTES = 1 << 20;

// One entry per entry of TocSheet::files, filled when the file is first used: its resolved path,
// and the stretch of it that holds audio (past the header for WAVE, otherwise the whole file).
struct TocFileData {
    std::string path;
    std::uint64_t offset = 0;
    std::uint64_t bytes = 0;
    bool wave = false;  // little-endian WAVE audio; raw audio files are big-endian
};

// The match ignores case, so "Song.WAV" counts; a name shorter than four characters never does.
bool endsWithWav(const std::string& name)
{
    if (name.size() < 4)
        return false;
    std::string tail = name.substr(name.size() - 4);
    std::transform(tail.begin(), tail.end(), tail.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return tail == ".wav";
}

// A name that does not resolve, or whose size cannot be read, is missing. Only a file named by an
// audio track and ending in .wav has its data chunk looked up, which narrows offset and bytes to
// the audio.
bool locate(const std::string& tablePath, const std::string& name, bool audio, TocFileData& data,
            std::string& error)
{
    data.path = resolveImageFile(tablePath, name);
    const std::int64_t size = data.path.empty() ? -1 : imageFileSize(data.path);
    if (size < 0) {
        error = "missing file " + name;
        return false;
    }
    data.bytes = std::uint64_t(size);
    data.wave = audio && endsWithWav(name);
    if (!data.wave)
        return true;
    bool opened = false;
    const WaveData wave = findWaveDataInFile(data.path, data.bytes, opened);
    if (!opened) {
        error = "cannot read " + data.path;
        return false;
    }
    if (!wave.ok) {
        error = name + ": " + (wave.riff ? wave.error : "not a WAVE file");
        return false;
    }
    data.offset = wave.offset;
    data.bytes = wave.size;
    return true;
}

}  // namespace

std::unique_ptr<DiscSource> openTocImage(const std::string& path, std::string& error)
{
    std::string text;
    if (!readImageText(path, MAX_TABLE_BYTES, text, error))
        return nullptr;
    const TocParseResult parsed = parseTocSheet(text);
    if (!parsed.ok) {
        error = (parsed.errorLine ? "line " + std::to_string(parsed.errorLine) + ": " : std::string())
                + parsed.error;
        return nullptr;
    }
    const TocSheet& sheet = parsed.sheet;

    // A file is WAVE or raw by its name, so one kind per file whichever track names it.
    std::vector<TocFileData> files(sheet.files.size());
    // Each file is located once, at the first piece that names it, so the first track to name it
    // decides whether it is read as WAVE.
    std::vector<bool> located(files.size(), false);

    std::vector<ImageSegment> segments;
    DiscLayout layout;
    // A running block count over all tracks: each track's pieces follow the previous track's with
    // no gap.
    std::int64_t disc = 0;
    for (const TocTrack& track : sheet.tracks) {
        const std::int64_t trackStart = disc;
        std::int64_t startOffset = track.startFrames;
        for (std::size_t p = 0; p < track.pieces.size(); ++p) {
            // INDEX 01 falls right before piece p when START or PREGAP fixed it there; otherwise
            // the table's startFrames stands.
            if (track.startAfterPieces == int(p))
                startOffset = disc - trackStart;
            const TocPiece& piece = track.pieces[p];
            ImageSegment segment;
            segment.audio = track.audio;
            std::int64_t frames = piece.frames;
            if (piece.file >= 0) {
                TocFileData& data = files[std::size_t(piece.file)];
                if (!located[std::size_t(piece.file)]) {
                    if (!locate(path, sheet.files[std::size_t(piece.file)], track.audio, data, error))
                        return nullptr;
                    located[std::size_t(piece.file)] = true;
                }
                if (piece.byteStart > data.bytes) {
                    error = "track " + std::to_string(track.number) + " starts beyond the end of "
                            + sheet.files[std::size_t(piece.file)];
                    return nullptr;
                }
                const std::uint64_t rest = data.bytes - piece.byteStart;
                const auto sector = std::uint64_t(track.sectorBytes);
                // Counts the frames left in the file from byteStart, and a partial last sector
                // counts as one: 5000 bytes left at 2352 per sector gives 3.
                const auto available = std::int64_t((rest + sector - 1) / sector);
                if (frames < 0)
                    frames = available;
                else if (frames > available) {
                    error = "track " + std::to_string(track.number) + " runs past the end of "
                            + sheet.files[std::size_t(piece.file)];
                    return nullptr;
                }
                segment.file = piece.file;
                segment.byteOffset = data.offset + piece.byteStart;
                segment.byteEnd = data.offset + data.bytes;
                // WAVE files are read little-endian and raw files big-endian, and SWAP flips
                // either: raw without SWAP gives true, and raw with SWAP gives false.
                segment.bigEndian = data.wave == piece.swap;
            }
            // A zero-length piece adds no segment and takes no blocks.
            if (frames > 0) {
                segment.discStart = std::uint32_t(disc);
                segment.frames = std::uint32_t(frames);
                segments.push_back(segment);
                disc += frames;
            }
            // Checked after every piece, so the total is in range before it is cast to 32 bits.
            if (disc > MAX_DISC_FRAMES) {
                error = DISC_TOO_LONG;
                return nullptr;
            }
        }
        if (track.startAfterPieces == int(track.pieces.size()))
            startOffset = disc - trackStart;
        // For example, a 300-block track with START 00:05:00 (375 frames) would start after its
        // own end, so it is refused.
        if (startOffset > disc - trackStart) {
            error = "track " + std::to_string(track.number) + " starts after its own end";
            return nullptr;
        }
        DiscTrack entry;
        entry.number = track.number;
        entry.audio = track.audio;
        entry.start = std::uint32_t(trackStart + startOffset);
        layout.tracks.push_back(entry);
    }
    layout.leadOut = std::uint32_t(disc);

    std::vector<std::string> paths;
    for (const TocFileData& data : files)
        paths.push_back(data.path);
    // paths keeps the sheet's file order, so a segment's file index picks its path.
    return std::make_unique<FileImage>(std::move(paths), std::move(segments), std::move(layout));
}

}  // namespace cdaudio
