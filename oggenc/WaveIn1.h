#pragma once

// TWaveIn: the PCM of an audio file for the Ogg Vorbis writer. Open() reads the file's format
// through decoders::SndfileReader, so any PCM WAV (any sample size, float, extensible,
// extra chunks) and the other layouts libsndfile knows are taken; Read() then delivers the
// sound once, from start to end, as interleaved 16-bit little-endian samples in whole frames.
//
// - A refused Open() says why in *error and leaves the reader closed.
// - Read() may be called from another thread than Open(), never from two at once; a lock
//   keeps Close() from pulling the file from under a read.
//
//   TWaveIn in;
//   in.setFileName(path);
//   QString error;
//   if (!in.Open(&error)) ...
//   while ((n = in.Read(buffer, sizeof buffer)) > 0) ...   // 0 at the end, -1 on a read error
//   in.Close();

#include "decoders/SndfileReader.h"

#include <QString>

#include <memory>
#include <mutex>

class TWaveIn {
public:
    TWaveIn() = default;
    TWaveIn(const TWaveIn&) = delete;
    TWaveIn& operator=(const TWaveIn&) = delete;

    const QString& fileName() const { return m_fileName; }
    void setFileName(const QString& path) { m_fileName = path; }

    // False with a message for the user when the file cannot be read or holds no PCM sound.
    bool Open(QString* error);
    void Close();
    bool isOpen() const { return m_reader != nullptr; }

    int channels() const { return m_reader ? int(m_reader->channels()) : 0; }
    int sampleRate() const { return m_reader ? int(m_reader->sampleRate()) : 0; }
    // Of the samples Read() delivers: always 16.
    int bitsPerSample() const { return 16; }
    int frameBytes() const { return channels() * 2; }
    qint64 size() const { return m_size; } // bytes Read() delivers in all
    qint64 position() const { return m_position; } // bytes delivered so far

    // Up to maxBytes, rounded down to whole frames; -1 when the file cannot be read.
    qint64 Read(char* buffer, qint64 maxBytes);

private:
    QString m_fileName;
    std::unique_ptr<decoders::SndfileReader> m_reader;
    qint64 m_size = 0;
    qint64 m_position = 0;
    std::mutex m_reading;
};
