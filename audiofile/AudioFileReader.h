#pragma once

// AudioFileReader: reads the sound of a PCM audio file (WAV in all its layouts: any rate, 8 to
// 32-bit integer or float samples, WAVE_FORMAT_EXTENSIBLE, extra chunks; AIFF, AU, FLAC and the
// other formats libsndfile knows) as interleaved frames.
//
// - open() refuses, with a text for the user in errorString(), anything that is not a regular
//   readable file or not audio libsndfile understands. A refused open leaves the reader closed.
// - The format fields describe the file as stored; reads convert to the caller's sample type
//   (16-bit integers are rounded and clipped, a float sample s / 32768 reads as s; floats
//   are in -1.0 .. 1.0).
// - A reader belongs to one thread at a time; it may be handed from the thread that opened it
//   to a worker and back, but is never used by two threads at once.
//
//   audiofile::AudioFileReader in;
//   if (!in.open(path)) return fail(in.errorString());
//   std::vector<qint16> pcm(4096 * in.channels());
//   while (qint64 n = in.readInt16(pcm.data(), 4096)) { if (n < 0) ...; use(pcm, n); }

#include <QString>

#include <cstdint>

namespace audiofile {

class AudioFileReader {
public:
    AudioFileReader() = default;
    ~AudioFileReader();
    AudioFileReader(const AudioFileReader&) = delete;
    AudioFileReader& operator=(const AudioFileReader&) = delete;

    bool open(const QString& path);
    void close();
    bool isOpen() const { return m_file != nullptr; }
    const QString& errorString() const { return m_error; }

    int sampleRate() const { return m_sampleRate; }
    int channels() const { return m_channels; }
    // Bits of one stored sample (8, 16, 24, 32, 64); 0 for compressed formats.
    int bitsPerSample() const { return m_bits; }
    bool isFloat() const { return m_float; }
    // True for a little-endian 16-bit stereo 44,100 Hz integer PCM file: CD audio as it is.
    bool isCdAudio() const;
    std::int64_t frames() const { return m_frames; }
    std::int64_t position() const { return m_position; }

    // Reads up to `frames` frames; returns the frames read, 0 at the end, -1 on a read error
    // (errorString() says which).
    std::int64_t readInt16(std::int16_t* interleaved, std::int64_t frames);
    std::int64_t readFloat(float* interleaved, std::int64_t frames);
    bool seek(std::int64_t frame);

private:
    std::int64_t finishRead(std::int64_t got, std::int64_t asked);

    void* m_file = nullptr;  // SNDFILE*
    QString m_path;
    QString m_error;
    int m_sampleRate = 0;
    int m_channels = 0;
    int m_bits = 0;
    bool m_float = false;
    bool m_littleEndianPcm16 = false;
    std::int64_t m_frames = 0;
    std::int64_t m_position = 0;
};

} // namespace audiofile
