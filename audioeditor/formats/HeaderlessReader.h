#pragma once

// HeaderlessReader: files whose samples carry no description, read with the description the
// user gave (FileFormat): raw 16-bit little-endian PCM, 8-bit A-law or µ-law at a rate and
// channel count, and Dialogic VOX ADPCM (mono, 4 bits a sample) at a rate. An AudioReader
// (contract there), decoded by libsndfile.
//
// - open() refuses what is not a regular readable file, and an empty file, with a text for the
//   user. Any length opens: a last partial frame of raw PCM is left out.
// - lengthFrames() is exact (the file's size says it).

#include "audioeditor/formats/FileFormat.h"
#include "decoders/AudioReader.h"

#include <memory>
#include <string>
#include <vector>

typedef struct sf_private_tag SNDFILE;

namespace audioeditor::formats {

class HeaderlessReader final : public decoders::AudioReader {
public:
    static std::unique_ptr<HeaderlessReader> openRaw(const std::string& path, const RawSettings& settings,
                                                     std::string& error);
    static std::unique_ptr<HeaderlessReader> openVox(const std::string& path, int sampleRate, std::string& error);
    ~HeaderlessReader() override;

    std::int64_t read(std::int16_t* interleaved, std::int64_t frames) override;
    std::int64_t read(float* interleaved, std::int64_t frames) override;
    bool seek(std::int64_t frame) override;

private:
    HeaderlessReader() : AudioReader(decoders::ReaderKind::Pcm) {}
    static std::unique_ptr<HeaderlessReader> open(const std::string& path, int format, int rate, int channels,
                                                  std::string& error);

    SNDFILE* m_file = nullptr;
    int m_fd = -1;
};

} // namespace audioeditor::formats
