#include "cdaudio/CueSheet.h"
#include "cdaudio/FileImage.h"
#include "cdaudio/ImageFiles.h"
#include "cdaudio/ImageReaders.h"
#include "cdaudio/WaveData.h"

#include <cstdio>
#include <string_view>
#include <utility>

namespace cdaudio {
namespace {

constexpr std::size_t MAX_SHEET_BYTES = 1 << 20;

struct FileData {
    std::string path;
    std::uint64_t offset = 0;  // where the audio starts (after a WAVE header)
    std::uint64_t bytes = 0;
};

// The kind of a compressed audio file by its signature, or null.
const char* compressedAudioKind(const std::string& path)
{
    char head[4] = {};
    std::FILE* f = std::fopen(path.c_str(), "rb");
    const std::size_t got = f ? std::fread(head, 1, sizeof head, f) : 0;
    if (f)
        std::fclose(f);
    const std::string_view magic(head, got);
    static constexpr std::pair<std::string_view, const char*> KINDS[] = {
        {"fLaC", "FLAC"}, {"OggS", "Ogg"}, {"ID3", "MP3"}, {"FORM", "AIFF"}, {"MAC ", "APE"}, {"wvpk", "WavPack"},
    };
    for (const auto& [signature, kind] : KINDS)
        if (magic.substr(0, signature.size()) == signature)
            return kind;
    return nullptr;
}

bool locateFileData(const std::string& sheetPath, const CueSheet& sheet, std::size_t index,
                    FileData& data, std::string& error)
{
    const CueFile& file = sheet.files[index];
    data.path = resolveImageFile(sheetPath, file.name);
    // One FILE that is not where the sheet says: the usual companion <sheet>.bin.
    if (data.path.empty() && sheet.files.size() == 1) {
        const std::string stem = sheetPath.substr(0, sheetPath.find_last_of('.'));
        if (imageFileSize(stem + ".bin") >= 0)
            data.path = stem + ".bin";
    }
    const std::int64_t size = data.path.empty() ? -1 : imageFileSize(data.path);
    if (size < 0) {
        error = "missing audio file " + file.name;
        return false;
    }
    data.bytes = std::uint64_t(size);
    if (file.type != CueFileType::Wave)
        return true;
    bool opened = false;
    const WaveData wave = findWaveDataInFile(data.path, data.bytes, opened);
    if (!opened) {
        error = "cannot read " + data.path;
        return false;
    }
    if (wave.ok) {
        data.offset = wave.offset;
        data.bytes = wave.size;
        return true;
    }
    if (wave.riff) {
        error = file.name + ": " + wave.error;
        return false;
    }
    // Sheets name compressed files as WAVE too; read raw they would be loud noise.
    if (const char* kind = compressedAudioKind(data.path)) {
        error = file.name + ": " + kind + " audio cannot be read from a CD image";
        return false;
    }
    // Otherwise a WAVE entry naming headerless audio is read as it stands.
    return true;
}

}  // namespace

std::unique_ptr<DiscSource> openCueImage(const std::string& path, std::string& error)
{
    std::string text;
    if (!readImageText(path, MAX_SHEET_BYTES, text, error))
        return nullptr;
    CueParseResult parsed = parseCueSheet(text);
    if (!parsed.ok) {
        error = (parsed.errorLine ? "line " + std::to_string(parsed.errorLine) + ": " : std::string())
                + parsed.error;
        return nullptr;
    }
    const CueSheet& sheet = parsed.sheet;

    std::vector<FileData> files(sheet.files.size());
    for (std::size_t i = 0; i < files.size(); ++i)
        if (!locateFileData(path, sheet, i, files[i], error))
            return nullptr;

    std::vector<ImageSegment> segments;
    DiscLayout layout;
    std::int64_t disc = 0;
    const auto addSegment = [&](std::int64_t frames, const ImageSegment& segment) {
        if (frames <= 0)
            return;
        ImageSegment s = segment;
        s.discStart = std::uint32_t(disc);
        s.frames = std::uint32_t(frames);
        segments.push_back(s);
        disc += frames;
    };

    std::uint64_t byteOffset = 0;  // of the current track's region within its file
    for (std::size_t t = 0; t < sheet.tracks.size(); ++t) {
        const CueTrack& track = sheet.tracks[t];
        const FileData& data = files[std::size_t(track.file)];
        const bool firstInFile = t == 0 || sheet.tracks[t - 1].file != track.file;
        const bool lastInFile = t + 1 == sheet.tracks.size() || sheet.tracks[t + 1].file != track.file;
        // A track's region of its file runs from its first index (the file's start for the first
        // track) to the next track's first index, or to the file's end.
        const std::int64_t regionStart = firstInFile ? 0 : (track.index00 >= 0 ? track.index00 : track.index01);
        if (firstInFile)
            byteOffset = 0;
        if (byteOffset > data.bytes) {
            error = "track " + std::to_string(track.number) + " starts beyond the end of its file";
            return nullptr;
        }
        std::int64_t regionEnd;
        if (lastInFile) {
            const std::uint64_t rest = data.bytes - byteOffset;
            regionEnd = regionStart + std::int64_t((rest + std::uint64_t(track.sectorBytes) - 1)
                                                   / std::uint64_t(track.sectorBytes));
            if (track.index01 > regionEnd) {
                error = "track " + std::to_string(track.number) + " starts beyond the end of its file";
                return nullptr;
            }
        } else {
            const CueTrack& next = sheet.tracks[t + 1];
            regionEnd = next.index00 >= 0 ? next.index00 : next.index01;
        }

        addSegment(track.pregap, ImageSegment{});
        // INDEX 00 in an earlier file: the end of that file is the gap before this track. After
        // a track of that file it is already the tail of that track's region (the gap counts
        // to the track before, as on a disc); otherwise it is laid down here.
        if (track.pregapFile >= 0 && (t == 0 || sheet.tracks[t - 1].file != track.pregapFile)) {
            const FileData& gapData = files[std::size_t(track.pregapFile)];
            const auto sector = std::uint64_t(track.sectorBytes);
            const std::uint64_t gapOffset = std::uint64_t(track.index00) * sector;
            if (gapOffset > gapData.bytes) {
                error = "track " + std::to_string(track.number) + " has its INDEX 00 beyond the end of its file";
                return nullptr;
            }
            ImageSegment gap;
            gap.file = track.pregapFile;
            gap.byteOffset = gapData.offset + gapOffset;
            gap.byteEnd = gapData.offset + gapData.bytes;
            gap.bigEndian = sheet.files[std::size_t(track.pregapFile)].type == CueFileType::Motorola;
            gap.audio = track.audio;
            addSegment(std::int64_t((gapData.bytes - gapOffset + sector - 1) / sector), gap);
        }
        DiscTrack entry;
        entry.number = track.number;
        entry.audio = track.audio;
        entry.start = std::uint32_t(disc + (track.index01 - regionStart));
        layout.tracks.push_back(entry);

        ImageSegment region;
        region.file = track.file;
        region.byteOffset = data.offset + byteOffset;
        region.byteEnd = data.offset + data.bytes;
        region.bigEndian = sheet.files[std::size_t(track.file)].type == CueFileType::Motorola;
        region.audio = track.audio;
        addSegment(regionEnd - regionStart, region);
        addSegment(track.postgap, ImageSegment{});
        byteOffset += std::uint64_t(regionEnd - regionStart) * std::uint64_t(track.sectorBytes);
        if (disc > MAX_DISC_FRAMES) {
            error = DISC_TOO_LONG;
            return nullptr;
        }
    }
    layout.leadOut = std::uint32_t(disc);

    std::vector<std::string> paths;
    for (const FileData& data : files)
        paths.push_back(data.path);
    auto image = std::make_unique<FileImage>(std::move(paths), std::move(segments), std::move(layout));
    image->setText(cueSheetText(text));
    return image;
}

}  // namespace cdaudio
