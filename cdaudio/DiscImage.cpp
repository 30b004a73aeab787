/*
 * Chooses an image reader from the path's extension, ignoring letter case. A .toc or .nrg path
 * goes to its own reader, and any other extension, or none, goes to the cue reader. On failure the
 * reader's message is prefixed with the path.
 */
#include "cdaudio/DiscSource.h"
#include "cdaudio/ImageReaders.h"

#include <algorithm>
#include <cctype>

namespace cdaudio {

std::unique_ptr<DiscSource> openDiscImage(const std::string& path, std::string* error)
{
    std::string extension;
    const std::size_t dot = path.find_last_of('.');
    // The '/' test stops a dot in a folder name, as in "a.b/disc", from being read as the
    // extension.
    if (dot != std::string::npos && path.find('/', dot) == std::string::npos)
        extension = path.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    std::string message;
    std::unique_ptr<DiscSource> source;
    if (extension == "toc")
        source = openTocImage(path, message);
    else if (extension == "nrg")
        source = openNrgImage(path, message);
    else
        source = openCueImage(path, message);
    if (!source && error)
        *error = path + ": " + message;
    return source;
}

}  // namespace cdaudio
