#pragma once

// What the drive calls read from: a real drive or a CD image, seen as a table of contents and
// a run of audio frames addressed by block number.

#include "cdaudio/CdText.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace cdaudio {

struct DiscTrack {
    int number = 0;
    std::uint32_t start = 0;  // block number of INDEX 01
    bool audio = true;
};

// No CD holds more than 100 minutes; an image laid out longer is broken or hostile (a gap of
// hours would turn a small file into tracks of gigabytes).
constexpr std::uint32_t MAX_DISC_FRAMES = 100 * 60 * 75;
inline constexpr const char* DISC_TOO_LONG = "the image is longer than any CD can be (over 100 minutes)";

struct DiscLayout {
    std::vector<DiscTrack> tracks;  // in disc order, numbers following one another
    std::uint32_t leadOut = 0;      // block number just past the last track
};

class DiscSource {
public:
    virtual ~DiscSource() = default;

    // The disc's table of contents; false when there is no readable disc.
    virtual bool readLayout(DiscLayout& layout) = 0;

    // Reads up to `frames` audio frames from block `start` into `out` (frames x 2352 bytes) as
    // 16-bit little-endian stereo. Returns how many frames, counted from `start`, were
    // delivered; 0 when nothing could be read (past the end, a data track, an I/O error).
    virtual std::uint32_t readAudio(std::uint32_t start, std::uint32_t frames, std::uint8_t* out) = 0;

    // The titles and performers the disc carries (CD-TEXT, a cue sheet's TITLE/PERFORMER);
    // empty when it carries none.
    virtual CdText readText() { return {}; }
};

// Opens a CD image by its path (.cue, cdrdao .toc, .nrg). Null when the file is missing or
// not a usable image; `error` then says why, as "PATH: line 7: reason" for sheets and tables,
// "PATH: byte 1234: reason" for Nero images, "PATH: reason" otherwise.
std::unique_ptr<DiscSource> openDiscImage(const std::string& path, std::string* error = nullptr);

}  // namespace cdaudio
