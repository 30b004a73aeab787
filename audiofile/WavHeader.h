#pragma once

// The canonical 44-byte header of a PCM WAV file: "RIFF", a 16-byte "fmt " chunk, then
// "data". It is what the suite writes in front of raw CD audio (the ripper's WAV files and
// temporary files, the burner's images); reading goes through decoders::SndfileReader,
// which takes any layout.
//
// - wavHeader() is pure; writeWavHeader() writes the 44 bytes in one piece at the device's
//   current position and says whether all of them were written.
// - Any thread may call them.
//
//   QFile file(path);
//   file.open(QIODevice::WriteOnly);
//   audiofile::writeWavHeader(file, frames * audiofile::cdFrameBytes);

#include <QByteArray>

#include <cstdint>

class QIODevice;

namespace audiofile {

// The format the header describes; CD audio unless told otherwise.
struct PcmLayout {
    std::uint16_t channels = 2;
    std::uint32_t sampleRate = 44100;
    std::uint16_t bitsPerSample = 16;
};

constexpr int wavHeaderBytes = 44;

// The header of a file whose data chunk holds `dataSize` bytes.
QByteArray wavHeader(std::uint32_t dataSize, const PcmLayout& layout = {});
bool writeWavHeader(QIODevice& device, std::uint32_t dataSize, const PcmLayout& layout = {});

} // namespace audiofile
