#pragma once

// TWMAfile: what the player shows of a WMA file, read from the objects of its ASF header:
// channels, sample rate, bit rate, duration and the song texts of the content description and
// the extended content description (UTF-16, so any script survives).
//
//   TWMAfile wma;
//   if (wma.ReadFromFile(path))               // false: unreadable, not ASF, implausible values
//       show(wma.title(), wma.album(), wma.duration(), wma.bitRate());
//
// Header objects are walked by their stated sizes; the walk ends at the end of the file, at an
// object too small to be one, or after the stated number of objects. Texts keep at most 250
// characters. A WM/ title, artist or description in the extended content description replaces
// the content description's. Every read starts from a clean object. One object per thread.

#include <QString>
#include <QtGlobal>

class TWMAfile {
public:
    TWMAfile();

    void reset();
    bool ReadFromFile(const QString& path);

    bool valid() const { return m_valid; }
    qint64 fileSize() const { return m_fileSize; }
    quint32 maxBitRate() const { return m_maxBitRate; }  // bit/s, from the file properties
    quint16 channels() const { return m_channels; }
    quint32 sampleRate() const { return m_sampleRate; }
    quint32 bytesPerSecond() const { return m_bytesPerSecond; }  // average, of the audio stream
    int bitRate() const { return int(quint64(m_bytesPerSecond) * 8 / 1000); }  // kbit/s
    double duration() const { return m_duration; }  // seconds

    const QString& title() const { return m_title; }
    const QString& artist() const { return m_artist; }
    const QString& album() const { return m_album; }
    const QString& year() const { return m_year; }
    const QString& genre() const { return m_genre; }
    int track() const { return m_track; }  // 0 = none
    const QString& comment() const { return m_comment; }

private:
    bool m_valid;
    qint64 m_fileSize;
    quint32 m_maxBitRate;
    quint16 m_channels;
    quint32 m_sampleRate;
    quint32 m_bytesPerSecond;
    double m_duration;
    QString m_title;
    QString m_artist;
    QString m_album;
    QString m_year;
    QString m_genre;
    int m_track;
    QString m_comment;
};
