#pragma once

// Titles of decoder plug-ins: from tags when they name the track, else from the file name,
// cut to fit the host's title buffer without splitting a UTF-8 character. Pure; any thread.
//
//   writeTitle(titleFromTags(artist, title, path), buffer, WINAMP_TITLE_LENGTH);

#include <cstddef>
#include <string>

// "Artist - Title", "Title", or the file name without folder and extension.
std::string titleFromTags(const std::string& artist, const std::string& title, const std::string& path);

// Copies `text` into `buffer` of `size` bytes, NUL-terminated, cut at a character boundary.
void writeTitle(const std::string& text, char* buffer, std::size_t size);
