#pragma once

// The fields the tag editors show (title, artist, album, track, year, genre, comment) as they
// stand in a tag's frames, and which frames hold each of them. Saving replaces exactly those
// frames, and only for a field whose value changed; every other frame is written back.
//
//   TIT2 title, TPE1 artist, TALB album, TRCK track, TCON genre: every frame of the id holds the
//     field; a later frame replaces an earlier one's value;
//   year: the TYER frames, or (a version 2.4 tag has no TYER) the first four characters of TDRC;
//   comment: one COMM frame: the first with an empty description in English ("eng"), else the
//     first with an empty description, else the first; its other COMM frames (other languages,
//     other descriptions) are not the field.
// Values come from the first `valueLimit` bytes of each frame's data (ID3v2FrameLayout.h), with
// blanks and control characters removed at both ends. A frame without readable data (compressed
// or encrypted) holds its field with an empty value. Pure; any thread.

#include "tags/ID3v2FrameWalk.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <vector>

namespace tags::id3v2 {

enum Field { FieldTitle, FieldArtist, FieldAlbum, FieldTrack, FieldYear, FieldGenre, FieldComment, FieldCount };

// The version 2.3 id a field is written as, in the order fields are written.
const char* fieldFrameId(Field field);

// True for the frames whose bodies shownFields() reads.
bool holdsAField(const QByteArray& id23);

struct ShownFields {
    std::array<QString, FieldCount> values;          // the track as its text ("5/12")
    std::array<std::vector<size_t>, FieldCount> frames;  // indices into the walk's frames
};

ShownFields shownFields(const FrameWalk& walk, const Header& header, qsizetype valueLimit);

} // namespace tags::id3v2
