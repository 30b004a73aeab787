#pragma once

// writeMp3: the frames encoded by LAME (mp3enc's stream calls) into `path`: an ID3v2.3 tag
// with the fields it holds (title, artist, album, year, track, genre, comment), then the info
// frame with the exact length, then the audio at the settings' rate, bit rate and channels
// (the frames come already converted, by libsoxr). A bit rate LAME cannot write at that rate
// is an error, never changed silently.
//
// Failure (a full disk included): the reason; `path` is left for the caller to remove.
// Any one thread.

#include "audioeditor/formats/DocumentFrames.h"
#include "audioeditor/formats/FileFormat.h"
#include "audioeditor/formats/FileInfo.h"

#include <QString>

#include <functional>

namespace audioeditor::formats {

QString writeMp3(DocumentFrames& frames, const QString& path, const Mp3Settings& settings, const FileInfo& info,
                 const std::function<void(int)>& progress = {});

} // namespace audioeditor::formats
