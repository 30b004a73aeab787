// The cue points of a WAV file the editor opens are outside input. The bytes are read twice: as
// a whole file (the chunk walk, with RF64's ds64) and, split at the first byte's position, as a
// cue chunk body and an adtl list body (the parser alone). Whatever comes out must be markers
// the writer can store and read back unchanged.

#include "audioeditor/formats/WavCuePoints.h"

#include <QBuffer>

#include <cstdint>
#include <cstdlib>

namespace {

using audioeditor::Marker;

void checkRoundTrip(const std::vector<Marker>& markers)
{
    if (markers.size() > 65536)
        abort();
    for (const Marker& m : markers)
        if (m.start < 0 || m.length < 0)
            abort();
    QByteArray wav("RIFF\0\0\0\0WAVE", 12);
    wav += audioeditor::formats::cuePointChunks(markers);
    QBuffer buffer(&wav);
    buffer.open(QIODevice::ReadOnly);
    if (audioeditor::formats::readCuePoints(buffer) != markers)
        abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > (1u << 20))
        return 0;
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    {
        QBuffer file(&bytes);
        file.open(QIODevice::ReadOnly);
        checkRoundTrip(audioeditor::formats::readCuePoints(file));
    }
    if (size > 0) {
        const qsizetype split = qsizetype(data[0]) * qsizetype(size) / 256;
        checkRoundTrip(audioeditor::formats::parseCuePoints(bytes.mid(1, split), bytes.mid(1 + split)));
    }
    return 0;
}
