#pragma once

// TMPEGaudio: what the player needs to know of an MP3 (or other MPEG audio) file before playing
// it, read from the frame headers and tags without decoding: sample rate, bit rate, duration,
// channel mode, and the song texts of its ID3v1 tag or, without one, of its ID3v2 tag.
//
//   TMPEGaudio mpeg;
//   if (mpeg.ReadFromFile(path)) {            // false: unreadable, or no plausible frame
//       info.SampleRate = mpeg.sampleRate();
//       info.Duration = qRound(mpeg.duration() * 1000);
//       info.Channels = mpeg.channels();
//       info.Title = mpeg.title();
//   }
//
// The first frame is looked for right after the ID3v2 tag and, failing that, in the middle of
// the file; a frame counts only when a second one follows it. A Xing or VBRI header makes the
// file variable-bit-rate: its frame and byte counts give duration and average bit rate. A file
// without one whose frames do not all share the first frame's bit rate (looked at near its
// start and in its middle) has its frames counted instead, headers only. Every
// read starts from a clean object, and nothing a file says makes it read outside the bytes it
// read. One object per thread.

#include "audioinfo/ID3v2Info.h"
#include "audioinfo/MpegFrame.h"
#include "tags/ID3v1.h"

#include <QString>
#include <QtGlobal>

namespace audioinfo {
class ReadOnlyFile;
}

class TMPEGaudio {
public:
    TMPEGaudio();

    void reset();
    bool ReadFromFile(const QString& path);

    bool valid() const { return m_valid; }
    qint64 fileLength() const { return m_fileLength; }
    const audioinfo::MpegFrame& frame() const { return m_frame; }
    qint64 framePosition() const { return m_framePosition; }  // offset in the file; -1: none
    int sampleRate() const { return m_frame.sampleRate; }
    int bitRate() const { return m_bitRate; }  // kbit/s: the frame's, or the VBR average
    double duration() const { return m_duration; }  // seconds
    bool vbr() const { return m_vbrFrames > 0; }
    quint32 vbrFrames() const { return m_vbrFrames; }  // from the VBR header, or counted
    quint32 vbrBytes() const { return m_vbrBytes; }
    bool framesCounted() const { return m_framesCounted; }  // VBR without a VBR header
    QString channelModeText() const;
    int channels() const { return m_frame.channelMode == audioinfo::ChannelMode::Mono ? 1 : 2; }

    const TID3v1& id3v1() const { return m_id3v1; }
    const audioinfo::TID3v2& id3v2() const { return m_id3v2; }

    // The song texts: from the ID3v1 tag when it exists, else from the ID3v2 tag.
    QString title() const;
    QString artist() const;
    QString album() const;
    QString year() const;
    QString genre() const;  // ID3v1: the genre table's name, empty for an unknown number
    quint8 genreID() const;  // ID3v1 genre number; 255 without an ID3v1 tag
    int track() const;
    QString comment() const;

private:
    bool bitRateVaries(audioinfo::ReadOnlyFile& file) const;

    bool m_valid;
    qint64 m_fileLength;
    audioinfo::MpegFrame m_frame;
    qint64 m_framePosition;
    int m_bitRate;
    double m_duration;
    quint32 m_vbrFrames;
    quint32 m_vbrBytes;
    bool m_framesCounted;
    TID3v1 m_id3v1;
    audioinfo::TID3v2 m_id3v2;
};
