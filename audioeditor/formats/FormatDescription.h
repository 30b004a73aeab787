#pragma once

// The format text of the status line (FileInfo::Description) for an opened file, e.g.
// "MPEG Layer 3, 44100 Hz, 128 kbps, stereo" or "PCM 16 bit, 44100 Hz, stereo". Bit rates of
// compressed files are the average over the file (its size over its length). Any thread.

#include "decoders/AudioReader.h"

#include <QString>

namespace audioeditor::formats {

QString describeFormat(const QString& path, const decoders::AudioReader& reader);

// "mono", "stereo" or "N channels".
QString channelsText(int channels);

} // namespace audioeditor::formats
