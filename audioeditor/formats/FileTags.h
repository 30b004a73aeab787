#pragma once

// Reading a file's descriptive fields into FileInfo, whatever holds them: ID3v2 and ID3v1
// of MPEG audio as FFmpeg reads them, the RIFF LIST/INFO and AIFF text chunks through libsndfile,
// Vorbis comments and ASF attributes as the decoders report them. Fields a format does not
// carry stay empty. Description and SampleRate come from FormatDescription.
//
// Any thread; reads the file once more for the formats whose tags the decoder does not pass on.

#include "audioeditor/formats/FileInfo.h"
#include "decoders/AudioReader.h"

namespace audioeditor::formats {

FileInfo readFileInfo(const QString& path, const decoders::AudioReader& reader);

// The fields as name/value pairs in the common names FFmpeg and Vorbis comments use ("title",
// "artist", "album", "genre", "copyright", "date", "track", "url", "composer", "encoded_by",
// "comment"); empty fields are left out.
decoders::Tags tagPairs(const FileInfo& info);

} // namespace audioeditor::formats
