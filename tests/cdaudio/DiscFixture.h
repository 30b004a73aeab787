#pragma once

// Small helpers for the CD layer tests: a temporary folder for images, ORVANE_CD_IMAGES set
// for one test, and reads done the way the ripper does them.

#include "cdaudio/CdAudio.h"

#include <QTemporaryDir>

#include <cstdint>
#include <string>
#include <vector>

namespace cdtest {

class ImageFolder {
public:
    std::string path(const std::string& name) const;
    void write(const std::string& name, const std::vector<std::uint8_t>& bytes) const;
    void writeText(const std::string& name, const std::string& text) const;

private:
    QTemporaryDir dir_;
};

// ORVANE_CD_IMAGES for the lifetime of the object; images added earlier are forgotten.
class ImageDrives {
public:
    explicit ImageDrives(const std::vector<std::string>& images);
    ~ImageDrives();
    ImageDrives(const ImageDrives&) = delete;
    ImageDrives& operator=(const ImageDrives&) = delete;
};

// A handle on drive `index` of a fresh drive list, closed at the end.
class OpenDrive {
public:
    explicit OpenDrive(int index);
    ~OpenDrive();
    OpenDrive(const OpenDrive&) = delete;
    OpenDrive& operator=(const OpenDrive&) = delete;
    HCDROM handle() const { return handle_; }

private:
    HCDROM handle_ = 0;
};

struct Toc {
    bool ok = false;
    int first = 0;
    int last = 0;
    std::vector<std::uint32_t> starts;  // every track, then the lead-out
    std::vector<std::uint8_t> numbers;
};
Toc readToc(HCDROM handle);

struct ReadResult {
    std::vector<std::uint8_t> audio;
    std::vector<std::uint32_t> chunkFrames;  // frames each call delivered
};

// Reads `frames` frames from `start` in chunks of `chunk` frames, as the ripper does, and stops
// at the first call that delivers nothing.
ReadResult readFrames(HCDROM handle, std::uint32_t start, std::uint32_t frames, std::uint32_t chunk = 25);

// One ReadCDAudioLBA call of `frames` frames; its header as the call left it.
CDReadBufferHeader readOnce(HCDROM handle, std::uint32_t start, std::uint32_t frames,
                            std::vector<std::uint8_t>* audio = nullptr);

// 16-bit samples stored the other way round.
std::vector<std::uint8_t> swapBytes(std::vector<std::uint8_t> bytes);

// A RIFF WAVE file holding `audio` (16-bit stereo PCM, 44100 Hz), with an extra chunk before
// the data when `listChunk` is set.
std::vector<std::uint8_t> waveFile(const std::vector<std::uint8_t>& audio, bool listChunk = false);

std::vector<std::uint8_t> concat(const std::vector<std::vector<std::uint8_t>>& parts);

}  // namespace cdtest
