#pragma once

#include <QString>

namespace ripper {

// The title of track `trackNumber` (1-based) in an xmcd disc entry: the text after the first
// "TITLE<n-1>=" up to the next CR (or the end). Empty when the key does not occur.
QString cddbTitleLine(int trackNumber, const QString& entryText);

// The value of the line "<key>=" of an xmcd disc entry (DYEAR, DGENRE), without surrounding
// blanks; only a line that starts with the key counts. Empty when there is no such line.
QString cddbEntryValue(const QString& key, const QString& entryText);

// The default output folder: the base (the rip_folder setting without one trailing separator,
// or the user's music folder when that setting is empty), then the sanitised artist and album
// as folder levels, each cut to the longest file name (255 bytes of UTF-8, on a character
// boundary). An artist or album that is empty or blank adds no level.
QString outputFolderFor(const QString& ripFolderSetting, const QString& artist, const QString& album);

// A folder as the user typed it, made absolute: a leading "~" or "~/" is the home folder, a
// relative folder is taken from the working folder, "." and ".." are resolved. Empty stays
// empty. Files and playlists then name paths that resolve from anywhere.
QString absoluteFolder(const QString& typed);

} // namespace ripper
