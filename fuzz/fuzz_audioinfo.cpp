// The player's file information readers: the same bytes go to the WAV, MPEG audio, Ogg Vorbis
// and WMA readers and to the player's ID3v2 pass. Nothing a file says may crash them, hang them
// or make them read outside the file; what they call valid must be playable in shape.
#include "audioinfo/ID3v2Info.h"
#include "audioinfo/TMPEGaudio.h"
#include "audioinfo/TOggVorbis.h"
#include "audioinfo/TWAVfile.h"
#include "audioinfo/TWMAfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

// The readers only read files; a RAM file system keeps each run cheap.
QString workFolderTemplate()
{
    const QFileInfo shm(QStringLiteral("/dev/shm"));
    const QString base = shm.isDir() && shm.isWritable() ? shm.filePath() : QDir::tempPath();
    return base + QStringLiteral("/fuzz_audioinfo-XXXXXX");
}

void check(bool condition)
{
    if (!condition)
        abort();
}

bool plausible(double duration)
{
    return std::isfinite(duration) && duration > 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir(workFolderTemplate());
    const QString path = dir.filePath(QStringLiteral("song"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
            return 0;
    }

    TWAVfile wav;
    if (wav.ReadFromFile(path))
        check((wav.channels() == 1 || wav.channels() == 2) && wav.sampleRate() > 0
              && wav.dataSize() <= qint64(size) && std::isfinite(wav.duration()));

    TMPEGaudio mpeg;
    if (mpeg.ReadFromFile(path))
        check(mpeg.bitRate() >= 8 && mpeg.bitRate() <= 448 && plausible(mpeg.duration())
              && mpeg.framePosition() >= 0 && mpeg.framePosition() < qint64(size));

    TOggVorbis ogg;
    if (ogg.ReadFromFile(path))
        check((ogg.channels() == 1 || ogg.channels() == 2) && plausible(ogg.duration())
              && ogg.startOffset() <= qint64(size));

    TWMAfile wma;
    if (wma.ReadFromFile(path))
        check((wma.channels() == 1 || wma.channels() == 2) && plausible(wma.duration()));

    audioinfo::TID3v2 tag;
    check(tag.ReadFromFile(path));
    check(tag.size() <= qint64(size));
    return 0;
}
