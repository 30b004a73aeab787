/*
 * Makes a track title from tags or from the file name, and copies it NUL-terminated into a fixed
 * buffer without splitting a UTF-8 character.
 */
#include "plugins/shared/TrackTitle.h"

#include <algorithm>
#include <cstring>

std::string titleFromTags(const std::string& artist, const std::string& title, const std::string& path)
{
    if (!title.empty())
        return artist.empty() ? title : artist + " - " + title;
    const std::size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.find_last_of('.');
    // The dot > 0 test keeps a name like ".hidden" whole instead of leaving it empty.
    if (dot != std::string::npos && dot > 0)
        name.resize(dot);
    return name;
}

void writeTitle(const std::string& text, char* buffer, std::size_t size)
{
    if (!buffer || size == 0)
        return;
    // For size 3 and "aé" (bytes 61 C3 A9), length 2 lands on A9, a continuation byte, so it steps
    // back to 1 and gives "a".
    std::size_t length = std::min(text.size(), size - 1);
    // Step back over continuation bytes so a character is never cut in two.
    if (length < text.size())
        while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
            --length;
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
}
