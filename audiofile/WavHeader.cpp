/*
 * Builds the canonical 44-byte little-endian header of a PCM WAV file as a byte array, and writes
 * it to a device in a single write whose full length is checked.
 */
#include "audiofile/WavHeader.h"

#include <QIODevice>
#include <QtEndian>

#include <cstring>

namespace audiofile {

namespace {

void put32(char* at, std::uint32_t value)
{
    qToLittleEndian<std::uint32_t>(value, at);
}

void put16(char* at, std::uint16_t value)
{
    qToLittleEndian<std::uint16_t>(value, at);
}

} // namespace

QByteArray wavHeader(std::uint32_t dataSize, const PcmLayout& layout)
{
    // Bits are rounded up to whole bytes: 2 channels of 16 bits give 4, of 24 bits give 6.
    const std::uint16_t blockAlign = std::uint16_t(layout.channels * ((layout.bitsPerSample + 7) / 8));
    QByteArray header(wavHeaderBytes, '\0');
    char* h = header.data();
    std::memcpy(h, "RIFF", 4);
    // The RIFF size counts everything after its own 8 bytes: 36 header bytes plus the data.
    put32(h + 4, dataSize + 36);
    std::memcpy(h + 8, "WAVE", 4);
    std::memcpy(h + 12, "fmt ", 4);
    put32(h + 16, 16);
    put16(h + 20, 1); // PCM
    put16(h + 22, layout.channels);
    put32(h + 24, layout.sampleRate);
    // For CD audio 44100 * 4 = 176400.
    put32(h + 28, layout.sampleRate * blockAlign); // bytes per second
    put16(h + 32, blockAlign);
    put16(h + 34, layout.bitsPerSample);
    std::memcpy(h + 36, "data", 4);
    put32(h + 40, dataSize);
    return header;
}

bool writeWavHeader(QIODevice& device, std::uint32_t dataSize, const PcmLayout& layout)
{
    const QByteArray header = wavHeader(dataSize, layout);
    // A short write gives false; it is not retried.
    return device.write(header) == header.size();
}

} // namespace audiofile
