#pragma once

// The ID3 pieces of MP3 files, made by LAME's tag writer: the genre names of ID3v1 (the File
// Info dialog's list) and the ID3v2 tag a saved MP3 file starts with. LAME writes text frames
// in ISO-8859-1; characters outside it become '?'. Any thread.

#include "audioeditor/formats/FileInfo.h"

#include <QByteArray>
#include <QStringList>

namespace audioeditor::formats {

// The ID3v1 genre names by number (LAME's list, 148 names).
const QStringList& id3GenreNames();

// The ID3v2 tag for the fields (title, artist, album, year, track, genre, comment, composer,
// copyright, URL, encoded by); empty when no field is set.
QByteArray id3v2TagFor(const FileInfo& info);

} // namespace audioeditor::formats
