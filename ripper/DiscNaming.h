#pragma once

#include <QString>

namespace ripper {

// The title of track `trackNumber` (1-based) in an xmcd disc entry: the text after the first
// "TITLE<n-1>=" up to the next CR (or the end). Empty when the key does not occur.
QString cddbTitleLine(int trackNumber, const QString& entryText);

// The default output folder: the base (the rip_folder setting without one trailing separator,
// or the user's music folder when that setting is empty), then the sanitised artist and album
// as folder levels. An artist or album that is empty or blank adds no level.
QString outputFolderFor(const QString& ripFolderSetting, const QString& artist, const QString& album);

} // namespace ripper
