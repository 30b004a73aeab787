#include "cdwriter/PcmInput.h"

#include "cdwriter/Mp3Input.h"
#include "cdwriter/WavInput.h"

#include <QFile>

namespace cdwriter {

namespace {

// An ID3v2 tag or an MPEG frame sync at the start: worth asking the MP3 decoder first, and
// sparing libsndfile (which also reads MPEG, slowly and without the exact length) the work.
bool looksLikeMp3(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(3);
    if (head.size() < 2)
        return false;
    if (head.startsWith("ID3"))
        return true;
    return std::uint8_t(head[0]) == 0xff && (std::uint8_t(head[1]) & 0xe0) == 0xe0;
}

} // namespace

std::unique_ptr<PcmInput> openPcmInput(const QString& path, QString* error, std::int64_t knownFrames)
{
    // Otherwise PCM first: libsndfile knows its formats by their headers and never guesses,
    // while the MP3 decoder would search any file for something that looks like a frame.
    const bool mp3First = looksLikeMp3(path);
    auto mp3 = std::make_unique<Mp3Input>();
    if (mp3First && mp3->open(path, knownFrames))
        return mp3;
    auto wav = std::make_unique<WavInput>();
    if (wav->open(path))
        return wav;
    if (!mp3First && mp3->open(path, knownFrames))
        return mp3;
    if (error)
        *error = mp3->errorString();
    return nullptr;
}

} // namespace cdwriter
