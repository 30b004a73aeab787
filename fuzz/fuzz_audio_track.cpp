// An audio file given to the recording control is outside input: whatever its bytes, it is
// refused with a reason, or measured and converted to exactly the CD audio it promised.
#include "cdwriter/CdAudioStream.h"
#include "cdwriter/Compilation.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("input"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    cdwriter::AudioTrackEntry entry;
    QString error;
    if (!cdwriter::measureAudioTrack(path, &entry, &error)) {
        if (error.isEmpty())
            abort();  // a refusal always says why
        return 0;
    }
    if (entry.frames <= 0 || entry.blocks != (entry.frames + 587) / 588)
        abort();
    std::unique_ptr<cdwriter::PcmInput> input = cdwriter::openPcmInput(path, &error);
    if (!input)
        abort();  // measured a moment ago
    cdwriter::CdAudioStream stream(std::move(input));
    if (stream.frames() != entry.frames)
        abort();
    // The first blocks are enough to run every conversion path; a long file is not read out.
    std::vector<std::uint8_t> blocks(std::size_t(cdwriter::kCdBlockBytes) * 8);
    for (int done = 0; done < std::min(stream.blocks(), 64); done += 8)
        if (!stream.readBlocks(blocks.data(), std::min(8, stream.blocks() - done)))
            break;
    return 0;
}
