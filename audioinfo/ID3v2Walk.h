#pragma once

// audioinfo::TID3v2: the player's own read-only pass over an ID3v2 tag (versions 2, 3 and 4),
// used for MP3 song names and to find where the audio of an MP3 or Ogg file starts. It keeps
// the text frames the player shows and nothing else; the tag library's TID3v2 (tags/) is the
// one that writes tags. It sits in a namespace because both carry the same name.
//
//   audioinfo::TID3v2 tag;
//   if (!tag.ReadFromFile(path)) ...      // false only when the file cannot be opened
//   if (tag.exists()) show(tag.title(), tag.artist(), tag.track());
//   qint64 audioStart = tag.size();       // header included; 0 without a tag or when too large
//
// Texts in ISO-8859-1 (encoding 0) and UTF-16 (encoding 1) are read; frames in other encodings
// and compressed frames are passed over. No frame is read past the first 500 bytes of its body,
// and the walk stops at the end of the tag, at the end of the file or at the first byte that
// cannot start a frame id, whatever the sizes in the tag say. One object per thread.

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
