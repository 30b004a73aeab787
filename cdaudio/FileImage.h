#pragma once

// A CD image whose audio lies in files on disk: the disc is a run of segments, each either
// frames of a file (at a byte offset, in either byte order) or silence the image only names
// (cue PREGAP/POSTGAP). Cue sheets and cdrdao tables are both turned into this.

#include "cdaudio/DiscSource.h"

#include <cstdio>

namespace cdaudio {

struct ImageSegment {
    std::uint32_t discStart = 0;   // first block of the segment
    std::uint32_t frames = 0;
    int file = -1;                 // index into the image's files; -1 for silence
    std::uint64_t byteOffset = 0;  // where the segment's first frame starts in the file
    std::uint64_t byteEnd = 0;     // end of the file's audio: a short last frame reads as zeros
    bool bigEndian = false;        // samples stored most significant byte first
    bool audio = true;             // data sectors are never handed out as audio
};

class FileImage final : public DiscSource {
public:
    FileImage(std::vector<std::string> files, std::vector<ImageSegment> segments, DiscLayout layout);
    ~FileImage() override;
    FileImage(const FileImage&) = delete;
    FileImage& operator=(const FileImage&) = delete;

    bool readLayout(DiscLayout& layout) override;
    std::uint32_t readAudio(std::uint32_t start, std::uint32_t frames, std::uint8_t* out) override;
    CdText readText() override { return text_; }
    void setText(CdText text) { text_ = std::move(text); }

private:
    std::FILE* file(int index);
    bool readSegment(const ImageSegment& segment, std::uint32_t first, std::uint32_t count,
                     std::uint8_t* out);

    std::vector<std::string> paths_;
    std::vector<std::FILE*> open_;
    std::vector<ImageSegment> segments_;
    DiscLayout layout_;
    CdText text_;
};

}  // namespace cdaudio
