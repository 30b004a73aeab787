#pragma once

// TOggVorbis: what the player shows of an Ogg Vorbis file, read from its first pages and its
// last page without decoding: channels, sample rate, nominal and average bit rate, duration
// and the Vorbis comments (UTF-8, so any script survives).
//
//   TOggVorbis ogg;
//   if (ogg.ReadFromFile(path))               // false: unreadable or no plausible Vorbis stream
//       show(ogg.title(), ogg.artist(), ogg.duration(), ogg.bitRate());
//
// An ID3v2 tag in front of the stream is stepped over. The duration is the last page's
// granule position over the sample rate (or, without one, an estimate from the nominal bit
// rate). Comment values are kept up to 250 bytes, cut at a whole character. Nothing a file
// says makes the reader read outside the file or allocate more than a few hundred bytes at a
// time. Every read starts from a clean object. One object per thread.

#include <QString>
#include <QtGlobal>

class TOggVorbis {
public:
    TOggVorbis();

    void reset();
    bool ReadFromFile(const QString& path);

    bool valid() const { return m_valid; }
    qint64 fileSize() const { return m_fileSize; }
    qint64 startOffset() const { return m_startOffset; }  // where the Ogg stream starts
    quint8 channels() const { return m_channels; }
    quint32 sampleRate() const { return m_sampleRate; }
    int nominalBitRate() const { return m_nominalBitRate; }  // kbit/s, as the encoder stated it
    int bitRate() const { return m_bitRate; }  // kbit/s, averaged over the whole file
    quint32 samples() const { return m_samples; }  // the last granule position (low 32 bits)
    double duration() const { return m_duration; }  // seconds
    const QString& vendor() const { return m_vendor; }

    const QString& title() const { return m_title; }
    const QString& artist() const { return m_artist; }  // ARTIST, or PERFORMER
    const QString& album() const { return m_album; }
    const QString& year() const { return m_date; }
    const QString& genre() const { return m_genre; }
    int track() const { return m_track; }  // 0 = none
    const QString& comment() const { return m_comment; }  // COMMENT, or DESCRIPTION

private:
    bool m_valid;
    qint64 m_fileSize;
    qint64 m_startOffset;
    quint8 m_channels;
    quint32 m_sampleRate;
    int m_nominalBitRate;
    int m_bitRate;
    quint32 m_samples;
    double m_duration;
    QString m_vendor;
    QString m_title;
    QString m_artist;
    QString m_album;
    QString m_date;
    QString m_genre;
    int m_track;
    QString m_comment;
};
