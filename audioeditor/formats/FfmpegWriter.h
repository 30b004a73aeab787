#pragma once

// writeWithFfmpeg: the frames encoded by one of FFmpeg's audio encoders into a container:
// "wmav2" into ASF (WMA files), "mp2" into raw MPEG audio (MP2 files). Tags go in as the
// container's metadata (ASF attributes: title, author, copyright, comment and WM/ fields).
// `kbps` is the encoder's bit rate; the frames come at the rate and channels the encoder is to
// write (mono or stereo).
//
// Failure (an encoder that refuses the format, a full disk): the reason; `path` is left for the
// caller to remove. Any one thread.

#include "audioeditor/formats/DocumentFrames.h"
#include "audioeditor/formats/FileInfo.h"

#include <QString>

#include <functional>

namespace audioeditor::formats {

QString writeWithFfmpeg(DocumentFrames& frames, const QString& path, const char* encoder, const char* container,
                        int kbps, const FileInfo& info, const std::function<void(int)>& progress = {});

} // namespace audioeditor::formats
