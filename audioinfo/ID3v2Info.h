#pragma once

// audioinfo::TID3v2: the texts the player shows from an MP3's ID3v2 tag (versions 2.2, 2.3 and
// 2.4), and the tag's size, which says where the audio of an MP3 or Ogg file starts. The frames
// come from the tag library's one frame walk (tags/ID3v2FrameWalk.h), read only, so
// unsynchronisation, extended headers, footers, version 2.4 frame sizes and frame flags are read
// as the tag editors read them; this class only chooses the player's texts (below). It sits in a
// namespace because the tag library's writer carries the same name.
//
//   audioinfo::TID3v2 tag;
//   if (!tag.ReadFromFile(path)) ...      // false only when the file cannot be opened
//   if (tag.exists()) show(tag.title(), tag.artist(), tag.track());
//   qint64 audioStart = tag.size();       // header included; 0 without a tag or when too large
//
// The player's texts: title TIT2, else TIT1; artist TPE1, else TOPE; album TALB, else TOAL;
// year TYER, else the first four characters of TDRC (of TOR in a version 2.2 tag); track the
// number before the slash of TRCK; genre TCON after its last closing parenthesis; comment the
// text of the last COMM after its description. A later frame of an id replaces an earlier one.
// Texts in all four encodings are read (a version 2.4 value list shows its first value);
// compressed and encrypted frames are passed over. No more than the first 500 bytes of a frame
// are read. One object per thread.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace audioinfo {

class ReadOnlyFile;

class TID3v2 {
public:
    TID3v2();

    void reset();
    bool ReadFromFile(const QString& path);
    // The same on a file already open.
    void read(ReadOnlyFile& file);

    // The size of the tag whose 10-byte header is `header`, header and footer included; 0 when
    // `header` is no ID3v2 header or the tag would be larger than the file.
    static qint64 tagSize(const QByteArray& header, qint64 fileSize);

    bool exists() const { return m_exists; }
    quint8 version() const { return m_version; }
    qint64 size() const { return m_size; }
    const QString& title() const { return m_title; }
    const QString& artist() const { return m_artist; }
    const QString& album() const { return m_album; }
    const QString& year() const { return m_year; }
    const QString& genre() const { return m_genre; }
    const QString& comment() const { return m_comment; }
    int track() const { return m_track; }  // 0 = none

private:
    bool m_exists;
    quint8 m_version;
    qint64 m_size;
    QString m_title;
    QString m_artist;
    QString m_album;
    QString m_year;
    QString m_genre;
    QString m_comment;
    int m_track;
};

} // namespace audioinfo
