#pragma once

// File names of the suite's audio files: the one sanitiser that makes a text (a CDDB title, a
// name the user typed) usable as a file or folder name, and the one table of the audio formats
// the programs write with their names and extensions. Pure functions; any thread.
//
//   QString name = common::sanitizeFileName(title) + common::extensionOf(common::AudioFormat::Mp3);
//   if (auto format = common::formatNamed(u"ogg"_s)) ...
//   common::formatOfPath(u"/music/Song.MP3"_s);   // AudioFormat::Mp3

#include <QString>

#include <optional>

namespace common {

// Each of \ / : * ? " < > | . & becomes a hyphen; every other character, blanks included, stays.
QString sanitizeFileName(const QString& text);

enum class AudioFormat { Wav, Mp3, Ogg, Flac };

// "wav", "mp3", "ogg", "flac": the format's name on command lines and in settings.
QString nameOf(AudioFormat format);
// ".wav", ".mp3", ".ogg", ".flac".
QString extensionOf(AudioFormat format);
// The format of a name as nameOf() gives it (exactly, lower case); nothing for another text.
std::optional<AudioFormat> formatNamed(const QString& name);
// The format a file's extension names, in any case; nothing for another extension.
std::optional<AudioFormat> formatOfPath(const QString& path);

} // namespace common
