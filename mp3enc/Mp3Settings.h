#pragma once

#include "mp3enc/Mp3Stream.h"

#include <QString>

namespace mp3enc {

// The MP3 options as the ripper's settings keep them, in the options window's texts
// ("44100Hz", "128kb/s", "STEREO" / "DUALCHANNEL" / "MONO") and flags.
struct Mp3Settings {
    QString sampleRate = QStringLiteral("44100Hz");
    QString bitrate = QStringLiteral("128kb/s");
    QString channel = QStringLiteral("STEREO");
    bool copyright = false;
    bool crc = false;
    bool privateBit = false;
    bool original = false;
};

// The zero-filled configuration record set from the options. A text that names no possible
// value (a hand-edited settings file) gives that field's default: 44100 Hz, 128 kbit/s, stereo.
BE_CONFIG configFor(const Mp3Settings& settings);

} // namespace mp3enc
