#pragma once

// TID3v2: the ID3v2 tag at the start of an MP3 file. Reads the seven fields (title, artist,
// album, track, year, genre, comment; which frames hold them: ID3v2Fields.h) from version 2.2,
// 2.3 and 2.4 tags, with everything those versions store them with (ID3v2FrameWalk.h,
// ID3v2FrameLayout.h). Writes ID3v2.3 tags without padding: the fields as text frames TIT2,
// TPE1, TALB, TRCK, TYER, TCON, COMM in that order (an empty field makes no frame), then every
// other frame of the tag it replaces.
//
// Saving never drops a frame: it reads the tag the file has at that moment and writes back
//   - every frame that holds none of the fields (pictures, lyrics, comments in other languages
//     or with a description, TXXX, replay gain, private frames, frames it does not know) in its
//     original order;
//   - the frames of a field whose value is what that tag shows already (so a Save without an
//     edit changes no frame's bytes);
// each as ID3v2FrameLayout.h's frameAsVersion23() says: a version 2.3 frame byte for byte,
// version 2.2 and 2.4 frames converted to the 2.3 frame layout with the bytes of their fields
// kept. Only the frames of a field whose value changed (or was cleared) are replaced, by the
// new value's frame written as version 2.3 text. What is not a frame goes: padding, the
// extended header, a footer, and stray bytes after the last frame too few for a frame header.
// A tag whose extended header runs past the tag (so none of its frames can be read) is not
// saved over: false, the file as it was. The size of a version 4 tag counts its footer, so
// saving over such a tag leaves none of it in front of the audio.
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

#include "tags/ID3v2FrameWalk.h"
#include "tags/ID3v2Frames.h"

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
    quint8 version() const { return m_version; }  // major version: 2, 3 or 4 (3 for ID3v2.3)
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
    // Whole version 2.3 frames (ID3v2Frames.h's builders: TXXX, UFID, APIC) written right after
    // the fields' frames on every save; the frames the file already has follow them as ever,
    // so a caller adds only what the file lacks. Cleared by reset().
    void setExtraFrames(const QByteArray& frames) { m_extraFrames = frames; }

    // The tag SaveToFile puts in front of the file the tag was last loaded from (as it was
    // then): header and frames. Empty when the frames would not fit the 28-bit size of the
    // header.
    QByteArray tagBytes() const;

private:
    // The tag of these fields over the frames of an existing tag (none for a file without one).
    QByteArray tagBytesOver(const tags::id3v2::FrameWalk& frames, const tags::id3v2::Header& header) const;
    static bool rebuild(const QString& path, const QByteArray* newTag);

    bool m_exists;
    quint8 m_version;
    int m_size;
    QString m_title;
    QString m_artist;
    QString m_album;
    quint8 m_track;
    quint8 m_trackTotal;
    QString m_year;
    QString m_genre;
    QString m_comment;
    QByteArray m_extraFrames;
    // The tag as loaded, every frame whole: what tagBytes() writes back.
    tags::id3v2::Header m_header;
    tags::id3v2::FrameWalk m_frames;
};
