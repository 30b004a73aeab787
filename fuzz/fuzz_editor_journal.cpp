// A crash journal is read from disk at start: any bytes must be refused with a reason and an
// offset inside them, or give contents the recovery can trust (channels of one length,
// possible block records, markers inside the audio).
#include "audioeditor/document/DocumentJournal.h"

#include <cstdint>
#include <cstdlib>

using audioeditor::DocumentJournal;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const DocumentJournal::Parsed parsed = DocumentJournal::parse(bytes);
    if (!parsed.ok) {
        if (parsed.error.isEmpty() || parsed.errorOffset < 0 || parsed.errorOffset > qint64(size))
            abort();
        return 0;
    }
    const auto& c = parsed.contents;
    if (c.channels.empty() || c.sampleRate < 1)
        abort();
    const std::int64_t frames = c.frames();
    for (const auto& channel : c.channels) {
        std::int64_t length = 0;
        for (const auto& b : channel) {
            if (b.frames < 1 || b.frames > 65536 || b.units < 1 || b.units > 2)
                abort();
            length += b.frames;
        }
        if (length != frames)
            abort();
    }
    for (const auto& m : c.markers)
        if (m.start < 0 || m.length < 0 || m.start + m.length > frames)
            abort();
    return 0;
}
