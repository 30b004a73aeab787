#pragma once

// SndfileReader: WAV in all its layouts (any rate, 8 to 32-bit integer or float samples,
// WAVE_FORMAT_EXTENSIBLE, extra chunks), AIFF, AU, FLAC and the other containers libsndfile
// reads, as an AudioReader (contract there). Its Ogg and MPEG support is not used: those files
// go to VorbisReader and Mpg123Reader, which know their exact lengths (and libsndfile's Ogg
// reader leaks on some broken files).
//
// - open() refuses, with a text for the user, anything that is not a regular readable file
//   (a FIFO or a device would block or never end) or not audio libsndfile understands.
// - 8- and 16-bit samples (and the 16-bit codecs: A-law, ADPCM...) read as 16 bits unchanged;
//   wider and float samples are rounded (SampleConversion.h). A float WAV plays at its level.
// - storedFormat() says how samples are stored; "title" and "artist" come from the file's
//   text chunks, as stored.

#include "decoders/AudioReader.h"

#include <memory>
#include <vector>

typedef struct sf_private_tag SNDFILE;

namespace decoders {

class SndfileReader final : public AudioReader {
public:
    static std::unique_ptr<SndfileReader> open(const std::string& path, std::string& error);
    ~SndfileReader() override;

    std::int64_t read(std::int16_t* interleaved, std::int64_t frames) override;
    std::int64_t read(float* interleaved, std::int64_t frames) override;
    bool seek(std::int64_t frame) override;

private:
    SndfileReader(SNDFILE* file, std::string path);
    std::int64_t finishRead(std::int64_t got, std::int64_t asked);

    SNDFILE* m_file;
    std::string m_path;
    bool m_wide = false; // samples wider than 16 bits: 16-bit reads round them
    std::vector<float> m_scratch;
};

} // namespace decoders
