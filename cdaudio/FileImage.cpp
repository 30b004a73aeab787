/*
 * Serves a disc laid out as segments sorted by start block, each either a run of frames in one
 * file or silence. readAudio finds the segment holding each requested block, and readSegment
 * copies that segment's frames into the caller's buffer. Bytes past the file's audio are filled
 * with zeros, and big-endian samples are swapped. Files are opened only when first read and stay
 * open until the image is destroyed.
 */
#include "cdaudio/FileImage.h"

#include <algorithm>
#include <cstring>

namespace cdaudio {
namespace {

constexpr std::uint32_t FRAME_BYTES = 2352;

void swapSampleBytes(std::uint8_t* data, std::size_t bytes)
{
    // The i + 1 < bytes bound leaves a trailing odd byte alone; whole frames of 2352 bytes always
    // give an even count.
    for (std::size_t i = 0; i + 1 < bytes; i += 2)
        std::swap(data[i], data[i + 1]);
}

}  // namespace

FileImage::FileImage(std::vector<std::string> files, std::vector<ImageSegment> segments,
                     DiscLayout layout)
    : paths_(std::move(files)), open_(paths_.size(), nullptr), segments_(std::move(segments)),
      layout_(std::move(layout))
{
}

FileImage::~FileImage()
{
    for (std::FILE* f : open_)
        if (f)
            std::fclose(f);
}

bool FileImage::readLayout(DiscLayout& layout)
{
    layout = layout_;
    return !layout_.tracks.empty();
}

std::FILE* FileImage::file(int index)
{
    // An entry stays null until its file is first needed. A failed fopen leaves it null, so the
    // open is tried again on the next read.
    if (!open_[std::size_t(index)])
        open_[std::size_t(index)] = std::fopen(paths_[std::size_t(index)].c_str(), "rb");
    return open_[std::size_t(index)];
}

bool FileImage::readSegment(const ImageSegment& segment, std::uint32_t first, std::uint32_t count,
                            std::uint8_t* out)
{
    const std::size_t bytes = std::size_t(count) * FRAME_BYTES;
    if (segment.file < 0) {
        std::memset(out, 0, bytes);
        return true;
    }
    std::FILE* f = file(segment.file);
    if (!f)
        return false;
    const std::uint64_t offset = segment.byteOffset + std::uint64_t(first) * FRAME_BYTES;
    // An offset at or past byteEnd gives 0 bytes from the file. For example, byteEnd 4000, offset
    // 2352 and 2 frames give wanted 1648, and the remaining 3056 bytes are zeroed below.
    const std::uint64_t available = offset < segment.byteEnd ? segment.byteEnd - offset : 0;
    const std::size_t wanted = std::size_t(std::min<std::uint64_t>(bytes, available));
    if (wanted > 0) {
        if (fseeko(f, off_t(offset), SEEK_SET) != 0 || std::fread(out, 1, wanted, f) != wanted) {
            // Clears the stream's error and end-of-file flags so a later read of the same file
            // starts clean.
            std::clearerr(f);
            return false;
        }
    }
    std::memset(out + wanted, 0, bytes - wanted);
    if (segment.bigEndian)
        swapSampleBytes(out, bytes);
    return true;
}

std::uint32_t FileImage::readAudio(std::uint32_t start, std::uint32_t frames, std::uint8_t* out)
{
    std::uint32_t done = 0;
    while (done < frames && start + done < layout_.leadOut) {
        const std::uint32_t block = start + done;
        // The segment holding `block`: the last one starting at or before it.
        auto it = std::upper_bound(segments_.begin(), segments_.end(), block,
                                   [](std::uint32_t b, const ImageSegment& s) { return b < s.discStart; });
        // upper_bound needs segments_ sorted by discStart. A block before the first segment, in a
        // gap after a segment's end, or in a data segment ends the read, returning the frames
        // delivered so far.
        if (it == segments_.begin())
            break;
        const ImageSegment& segment = *(it - 1);
        if (block >= segment.discStart + segment.frames || !segment.audio)
            break;
        const std::uint32_t first = block - segment.discStart;
        // Each pass stays within one segment. For example, a 100-frame segment at 1000 with block
        // 1090 and 20 frames wanted gives count 10, and the next pass moves on to the following
        // segment.
        const std::uint32_t count = std::min(frames - done, segment.frames - first);
        if (!readSegment(segment, first, count, out + std::size_t(done) * FRAME_BYTES))
            break;
        done += count;
    }
    return done;
}

}  // namespace cdaudio
