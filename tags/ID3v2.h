#pragma once

// TID3v2: the ID3v2 tag at the start of an MP3 file. Writes ID3v2.3 tags with up to seven text
// frames (TIT2, TPE1, TALB, TRCK, TYER, TCON, COMM, in that order, empty fields left out, no
// padding) and reads those frames back from version 3 tags, extended header and
// unsynchronisation included. The size of a version 4 tag counts its footer, so saving over
// such a tag leaves none of it in front of the audio.
//
//   TID3v2 tag;
//   tag.setTitle(u"Track-01"_s);            // trims trailing blanks and control characters
//   tag.setTrack(1);
//   tag.setTrackTotal(12);                  // TRCK "1/12"
//   if (!tag.SaveToFile(path)) ...          // puts the tag in front of the audio
//   tag.LoadFromFile(path);                 // exists(), version(), size(), then the fields
//   tag.RemoveFromFile(path);               // false when the file has no ID3v2 tag
//
// Values that fit ISO-8859-1 are written with encoding 0, any other value as UTF-16 with a
// byte-order mark, and both read back. Saving and removing rebuild the file: the new file is
// written beside the old one and renamed over it in one step, so on any failure (false) the
// original file is untouched. A read-only file the user owns is made writable first.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

class TID3v2 {
public:
    TID3v2();

    void reset();
    bool LoadFromFile(const QString& path);
    bool SaveToFile(const QString& path) const;
    bool RemoveFromFile(const QString& path) const;

    bool exists() const { return m_exists; }
    quint8 version() const { return m_version; }  // major version, 3 for ID3v2.3
    int size() const { return m_size; }  // header (and v4 footer) included; 0 when it overruns the file
    const QString& title() const { return m_title; }
    const QString& artist() const { return m_artist; }
    const QString& album() const { return m_album; }
    quint8 track() const { return m_track; }  // 0 = none
    quint8 trackTotal() const { return m_trackTotal; }  // tracks of the disc, after the slash; 0 = none
    const QString& year() const { return m_year; }
    const QString& genre() const { return m_genre; }
    const QString& comment() const { return m_comment; }

    void setTitle(const QString& value);
    void setArtist(const QString& value);
    void setAlbum(const QString& value);
    void setTrack(quint8 value) { m_track = value; }
    // Written as "track/total" when both are set; a total without a track is not written.
    void setTrackTotal(quint8 value) { m_trackTotal = value; }
    void setYear(const QString& value);
    void setGenre(const QString& value);
    void setComment(const QString& value);

    // The tag SaveToFile puts in front of the file: header and frames. Empty when the frames
    // would not fit the 28-bit size of the header.
    QByteArray tagBytes() const;

private:
    void readFrames(const QString& path);
    static bool rebuild(const QString& path, const QByteArray* newTag);

    bool m_exists;
    quint8 m_version;
    quint8 m_flags;
    int m_size;
    QString m_title;
    QString m_artist;
    QString m_album;
    quint8 m_track;
    quint8 m_trackTotal;
    QString m_year;
    QString m_genre;
    QString m_comment;
};
