// Nero images (.nrg), read by our own parser into the same file-backed image as cue sheets
// and cdrdao tables: reads never reach past the sectors the image's tables describe.

#include "cdaudio/FileImage.h"
#include "cdaudio/ImageFiles.h"
#include "cdaudio/ImageReaders.h"
#include "cdaudio/NrgLayout.h"

#include <cstdio>

namespace cdaudio {

std::unique_ptr<DiscSource> openNrgImage(const std::string& path, std::string& error)
{
    const std::int64_t size = imageFileSize(path);
    std::FILE* f = size < 0 || !isRegularImageFile(path) ? nullptr : std::fopen(path.c_str(), "rb");
    if (!f) {
        error = "cannot be read";
        return nullptr;
    }
    const NrgParseResult parsed = parseNrgImage(
        [f](std::uint64_t offset, void* buffer, std::size_t bytes) -> std::size_t {
            return fseeko(f, off_t(offset), SEEK_SET) == 0 ? std::fread(buffer, 1, bytes, f) : 0;
        },
        std::uint64_t(size));
    std::fclose(f);
    if (!parsed.ok) {
        error = "byte " + std::to_string(parsed.errorOffset) + ": " + parsed.error;
        return nullptr;
    }
    std::vector<ImageSegment> segments;
    for (const NrgRun& run : parsed.runs) {
        ImageSegment segment;
        segment.discStart = run.discStart;
        segment.frames = run.frames;
        segment.file = run.silence ? -1 : 0;
        segment.byteOffset = run.byteOffset;
        segment.byteEnd = parsed.audioEnd;
        segment.audio = run.audio;
        segments.push_back(segment);
    }
    return std::make_unique<FileImage>(std::vector<std::string>{path}, std::move(segments), parsed.layout);
}

}  // namespace cdaudio
