#pragma once

// Mpg123Reader: MPEG audio layers 1-3 through libmpg123, as an AudioReader (contract there).
//
// - Gapless: the encoder delay and padding a LAME/Xing info frame declares are removed, and the
//   length is exact: the file is scanned once at open, so lengthFrames() equals what
//   `mpg123 -w` writes. storedFormat().declaredFrames is the info frame's length before the scan.
// - Seeks land on the sample.
// - Decodes to 16 bits (the library's own synthesis); floats are those samples / 32768.
// - "title" and "artist" come from the ID3v2 tag, else the ID3v1 tag (Latin-1 made UTF-8).
// - Mpg123Options::knownFrames >= 0: the length measured earlier of the unchanged file; the
//   scan is skipped (a file that changed after all fails while it is read).
// - Mpg123Options::strict (the recorder's inputs): refuses files cut well short of the length
//   their info frame declares, or holding no sound, and fails a read where the stream changes
//   its rate or channels midway. Otherwise the first format holds and later frames are
//   converted to it, so the frame size never changes under a player's mixer.
// - Mpg123Options::layer3Only refuses layers 1 and 2.

#include "decoders/AudioReader.h"

#include <memory>
#include <vector>

typedef struct mpg123_handle_struct mpg123_handle;

namespace decoders {

struct Mpg123Options {
    std::int64_t knownFrames = -1;
    bool strict = false;
    bool layer3Only = false;
};

class Mpg123Reader final : public AudioReader {
public:
    static std::unique_ptr<Mpg123Reader> open(const std::string& path, std::string& error,
                                              const Mpg123Options& options = {});
    ~Mpg123Reader() override;

    std::int64_t read(std::int16_t* interleaved, std::int64_t frames) override;
    std::int64_t read(float* interleaved, std::int64_t frames) override;
    bool seek(std::int64_t frame) override;

private:
    Mpg123Reader(mpg123_handle* handle, bool strict);
    void readTags();

    mpg123_handle* m_handle;
    bool m_strict;
    bool m_failed = false; // a failure met after frames were returned: the next read says so
    std::vector<std::int16_t> m_scratch;
};

} // namespace decoders
