#pragma once

// Reading what an input plug-in's In_Module record says about itself, without trusting it:
// texts are read only up to a bound, a record that is not a Winamp 2 input module is refused.
// Pure functions over the record; any thread.
//
//   if (!isUsableInModule(module)) refuse();
//   const QString types = firstExtensionList(module->FileExtensions);   // "mp3;mp2"
//   const QString patterns = filePatternsOf(types);                      // "*.mp3;*.mp2;"

#include "winamp/WinampPlugin.h"

#include <QString>
#include <cstddef>

// The longest text read out of a plug-in record; a longer one is cut there.
constexpr std::size_t MaxRecordText = 4096;

// A NUL-terminated text of the plug-in, read as UTF-8 up to its NUL or MaxRecordText bytes.
// nullptr gives an empty text.
QString recordText(const char* text);

// The first extension list of a FileExtensions block ("mp3;mp2\0MPEG audio\0\0" gives "mp3;mp2").
QString firstExtensionList(const char* fileExtensions);

// "mp3;mp2" becomes "*.mp3;*.mp2;": "*." before the text and after every semicolon that is not
// its last character, then one semicolon. An empty text gives ";".
QString filePatternsOf(const QString& extensionList);

// The record is a Winamp 2 input module the host can drive: the version is 0x100 to 0x10F and
// every member the host calls unconditionally is set.
bool isUsableInModule(const In_Module* module);
