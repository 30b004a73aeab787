#pragma once

// TWaveIn: reads the PCM data of a WAV file for the Ogg Vorbis writer. Open() takes channels,
// sample rate and sample size from the RIFF header; Read() then delivers the data chunk from
// its start to its end, once, in whole sample frames.
//
//   TWaveIn in;
//   in.setFileName(path);
//   QString error;
//   if (!in.Open(&error)) ...
//   while ((n = in.Read(buffer, sizeof buffer)) > 0) ...   // 0 at the end, -1 on a read error
//   in.Close();

#include <QFile>
#include <QString>

#include <mutex>

class TWaveIn {
public:
    TWaveIn() = default;
    TWaveIn(const TWaveIn&) = delete;
    TWaveIn& operator=(const TWaveIn&) = delete;

    const QString& fileName() const { return m_fileName; }
    void setFileName(const QString& path) { m_fileName = path; }

    // False with a message for the user when the file cannot be read or is not a PCM WAV file.
    bool Open(QString* error);
    void Close();
    bool isOpen() const { return m_file.isOpen(); }

    int channels() const { return m_channels; }
    int sampleRate() const { return m_sampleRate; }
    int bitsPerSample() const { return m_bitsPerSample; }
    int frameBytes() const { return m_channels * ((m_bitsPerSample + 7) / 8); }
    qint64 size() const { return m_dataSize; }         // bytes of PCM data
    qint64 position() const { return m_position; }     // bytes delivered so far

    // Up to maxBytes of PCM, rounded down to whole frames.
    qint64 Read(char* buffer, qint64 maxBytes);

private:
    bool readHeader(QString* error);

    QString m_fileName;
    QFile m_file;
    int m_channels = 0;
    int m_sampleRate = 0;
    int m_bitsPerSample = 0;
    qint64 m_dataSize = 0;
    qint64 m_position = 0;
    std::mutex m_reading; // one read at a time, whichever thread asks
};
