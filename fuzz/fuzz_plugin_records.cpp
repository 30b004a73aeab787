// A plug-in record's texts and fields as a plug-in might fill them, and titles from tags.
#include "player/PluginRecords.h"
#include "plugins/shared/TrackTitle.h"

#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size)
{
    // The texts a plug-in hands over end in a NUL somewhere; the host reads up to a bound.
    std::string text(reinterpret_cast<const char*>(data), size);
    text.push_back('\0');
    const QString extensions = firstExtensionList(text.c_str());
    filePatternsOf(extensions);
    recordText(text.c_str());

    In_Module module{};
    std::memcpy(&module, data, std::min(size, sizeof module));
    // Only the fields are looked at, never called.
    isUsableInModule(&module);

    const std::size_t half = size / 2;
    const std::string artist(reinterpret_cast<const char*>(data), half);
    const std::string title(reinterpret_cast<const char*>(data) + half, size - half);
    char buffer[WINAMP_TITLE_LENGTH];
    writeTitle(titleFromTags(artist, title, title), buffer, sizeof buffer);
    writeTitle(text, buffer, 1 + size % sizeof buffer);
    return 0;
}
