#pragma once

// CdaReader: a ".cda" file (the 44-byte RIFF "CDDA" stub a Windows desktop shows for each track
// of an audio CD: track number, start block, length in blocks) opened as the audio of that
// track, read through cdaudio/ from the disc that holds it: a CD in one of the machine's
// drives, or a CD image (.cue, .toc, .nrg) in the .cda file's own folder. A disc holds the
// track when it has an audio track of that number starting at that block (or 150 blocks
// before it: some stubs count the lead-in; the number alone when the stub's block is 0). An AudioReader (contract there): 44.1 kHz stereo 16-bit.
//
// - parseCda() reads the stub; false for anything else.
// - open(): null with a text for the user when the stub is broken or no disc holds the track
//   (kCdaNoDiscText).
// - One thread at a time.

#include "cdaudio/DiscSource.h"
#include "decoders/AudioReader.h"

#include <QString>

#include <memory>
#include <vector>

namespace audioeditor::formats {

inline constexpr const char* kCdaNoDiscText =
    "Track %1 of this .cda file is on an audio CD that is not in a drive (nor a CD image beside the file).";

struct CdaTrack {
    int number = 0;
    std::uint32_t start = 0;  // block number
    std::uint32_t length = 0; // blocks
};

bool parseCda(const QByteArray& bytes, CdaTrack& track);

class CdaReader final : public decoders::AudioReader {
public:
    static std::unique_ptr<CdaReader> open(const QString& path, std::string& error);

    std::int64_t read(std::int16_t* interleaved, std::int64_t frames) override;
    std::int64_t read(float* interleaved, std::int64_t frames) override;
    bool seek(std::int64_t frame) override;

private:
    CdaReader() : AudioReader(decoders::ReaderKind::Pcm) {}

    std::unique_ptr<cdaudio::DiscSource> m_disc;
    std::uint32_t m_start = 0;
    std::int64_t m_position = 0; // frames into the track
    std::vector<std::uint8_t> m_block;
    std::vector<std::int16_t> m_shorts;
};

} // namespace audioeditor::formats
