#pragma once

// TWAVfile: channels, sample rate, sample size and duration of a RIFF WAVE file, from its
// chunks and without reading the audio.
//
//   TWAVfile wav;
//   if (wav.ReadFromFile(path))               // false: unreadable, not WAVE, not mono/stereo
//       show(wav.channels(), wav.sampleRate(), wav.duration());
//
// The format chunk and the data chunk are found by walking the chunk list, so LIST, fact, JUNK
// and other chunks before the audio are no trouble, and WAVE_FORMAT_EXTENSIBLE files read like
// plain PCM. The duration counts the data chunk's bytes, no more than the file really holds. The
// sample rate is the header's full 32-bit value. A file is valid with RIFF/WAVE marks, a format
// chunk of one or two channels with a sample rate and a sample size, and a data chunk; the
// format code is not looked at. Every read starts from a clean object. One object per thread.

#include <QString>
#include <QtGlobal>

class TWAVfile {
public:
    TWAVfile();

    void reset();
    bool ReadFromFile(const QString& path);

    bool valid() const { return m_valid; }
    quint16 formatTag() const { return m_formatTag; }
    quint16 channels() const { return m_channels; }
    quint32 sampleRate() const { return m_sampleRate; }
    quint16 bitsPerSample() const { return m_bitsPerSample; }
    qint64 fileSize() const { return m_fileSize; }  // the RIFF chunk's size + 8
    qint64 dataOffset() const { return m_dataOffset; }  // where the audio starts; -1: no data chunk
    qint64 dataSize() const { return m_dataSize; }  // audio bytes present in the file
    double duration() const { return m_duration; }  // seconds

private:
    bool m_valid;
    quint16 m_formatTag;
    quint16 m_channels;
    quint32 m_sampleRate;
    quint16 m_bitsPerSample;
    qint64 m_fileSize;
    qint64 m_dataOffset;
    qint64 m_dataSize;
    double m_duration;
};
