#pragma once

// TID3v1: the 128-byte ID3v1 / ID3v1.1 tag at the end of an MP3 file.
//
//   TID3v1 tag;
//   if (!tag.LoadFromFile(path)) ...        // false: unreadable or shorter than 128 bytes
//   if (tag.exists()) show(tag.title(), ID3GenreName(tag.genre()));
//   tag.setTitle(u"Song"_s);                // trims trailing blanks, cuts to 30 characters
//   tag.setTrack(7);                        // non-zero track: written as ID3v1.1
//   tag.SaveToFile(path);                   // replaces the old tag in place, or appends one
//   tag.RemoveFromFile(path);               // true also when there was no tag
//
// Texts are single-byte ISO-8859-1; a character the tag cannot hold becomes '?' as soon as it is
// set. All file operations return false on failure and leave the file unchanged; a read-only file
// the user owns is made writable first.

#include "tags/Genres.h"

#include <QString>
#include <QtGlobal>

class TID3v1 {
public:
    static constexpr int TitleWidth = 30;
    static constexpr int ArtistWidth = 30;
    static constexpr int AlbumWidth = 30;
    static constexpr int YearWidth = 4;
    static constexpr int CommentWidth = 30;
    static constexpr int TagSize = 128;

    TID3v1();

    void reset();
    bool LoadFromFile(const QString& path);
    // Reads the tag from a file's last TagSize bytes, for a reader that has the file open.
    void loadFromTail(const QByteArray& tail);
    bool SaveToFile(const QString& path) const;
    bool RemoveFromFile(const QString& path) const;

    bool exists() const { return m_exists; }
    quint8 version() const { return m_version; }  // 1 = ID3v1.0, 2 = ID3v1.1 (has a track)
    const QString& title() const { return m_title; }
    const QString& artist() const { return m_artist; }
    const QString& album() const { return m_album; }
    const QString& year() const { return m_year; }
    const QString& comment() const { return m_comment; }
    quint8 track() const { return m_track; }  // 0 = none
    quint8 genre() const { return m_genre; }  // index into ID3Genres(); 255 = none

    void setTitle(const QString& value);
    void setArtist(const QString& value);
    void setAlbum(const QString& value);
    void setYear(const QString& value);
    void setComment(const QString& value);
    void setTrack(quint8 value) { m_track = value; }
    void setGenre(quint8 value) { m_genre = value; }

    // The 128 bytes SaveToFile writes.
    QByteArray tagBytes() const;

private:
    bool m_exists;
    quint8 m_version;
    QString m_title;
    QString m_artist;
    QString m_album;
    QString m_year;
    QString m_comment;
    quint8 m_track;
    quint8 m_genre;
};
