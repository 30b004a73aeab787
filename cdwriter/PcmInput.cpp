#include "cdwriter/PcmInput.h"

#include "cdwriter/Mp3Input.h"
#include "cdwriter/WavInput.h"

namespace cdwriter {

std::unique_ptr<PcmInput> openPcmInput(const QString& path, QString* error)
{
    // PCM first: libsndfile knows its formats by their headers and never guesses, while the
    // MP3 decoder would search any file for something that looks like a frame.
    auto wav = std::make_unique<WavInput>();
    if (wav->open(path))
        return wav;
    auto mp3 = std::make_unique<Mp3Input>();
    if (mp3->open(path))
        return mp3;
    if (error)
        *error = mp3->errorString();
    return nullptr;
}

} // namespace cdwriter
