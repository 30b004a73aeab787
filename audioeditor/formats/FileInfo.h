#pragma once

// FileInfo: the control's FileInfo sub-object, the descriptive fields of the document's file.
// Read from the file's tags on open (readFileInfo), written on save in the format's own way
// (FileTags.h), edited by the File Info dialog in between.
//
// - Genre is an index into the 142 names of GenreName (-1 or any other index: none).
// - Year and Track 0: none.
// - Description (the status line's format text, e.g. "MPEG Layer 3, 44100 Hz, 128 kbps,
//   stereo") and SampleRate describe the file as opened or saved; an edit does not change them.
// A value.

#include <QString>

namespace audioeditor::formats {

inline constexpr int kGenreNameCount = 142;

// The genre list of the File Info dialog: position 0 to 141; empty outside.
QString GenreName(int index);
// The position of a genre by its name (any case), -1 when it is not among them.
int genreIndex(const QString& name);

struct FileInfo {
    QString Title;
    QString Artist;
    QString Album;
    int Genre = -1;
    QString Copyright;
    int Year = 0;
    int Track = 0;
    QString URL;
    QString Composer;
    QString EncodedBy;
    QString Comment;

    QString Description;
    int SampleRate = 0;

    // True when any of the tag fields (not Description or SampleRate) holds something.
    bool hasTags() const;
    // The tag fields only, Description and SampleRate kept.
    void clearTags();
};

} // namespace audioeditor::formats
