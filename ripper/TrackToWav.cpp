#include "ripper/TrackToWav.h"

#include <QCoreApplication>
#include <QFile>
#include <QtEndian>
#include <cstring>
#include <vector>

namespace ripper {

namespace {

void put32(char* at, std::uint32_t value)
{
    qToLittleEndian<std::uint32_t>(value, at);
}

void put16(char* at, std::uint16_t value)
{
    qToLittleEndian<std::uint16_t>(value, at);
}

} // namespace

QByteArray wavHeader(std::uint32_t dataSize)
{
    QByteArray header(44, '\0');
    char* h = header.data();
    std::memcpy(h, "RIFF", 4);
    put32(h + 4, dataSize + 36);
    std::memcpy(h + 8, "WAVE", 4);
    std::memcpy(h + 12, "fmt ", 4);
    put32(h + 16, 16);
    put16(h + 20, 1);       // PCM
    put16(h + 22, 2);       // channels
    put32(h + 24, 44100);   // samples per second
    put32(h + 28, 176400);  // bytes per second
    put16(h + 32, 4);       // block alignment
    put16(h + 34, 16);      // bits per sample
    std::memcpy(h + 36, "data", 4);
    put32(h + 40, dataSize);
    return header;
}

bool writeWavHeader(QIODevice& device, std::uint32_t dataSize)
{
    const QByteArray header = wavHeader(dataSize);
    return device.write(header) == header.size();
}

TrackReadResult readTrackToWav(HCDROM handle, const TrackReadRequest& request, const bool& stopFlag,
                               const std::function<void(int trackProgress)>& progress)
{
    QFile file(request.path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return TrackReadResult::FileFailed;

    const auto fail = [&file](TrackReadResult result) {
        file.close();
        file.remove();
        return result;
    };

    constexpr std::uint32_t capacity = READ_CHUNK_FRAMES * CD_FRAME_BYTES;
    std::vector<char> buffer(sizeof(CDReadBufferHeader) + capacity, '\0');
    auto* header = reinterpret_cast<CDReadBufferHeader*>(buffer.data());
    const char* data = buffer.data() + sizeof(CDReadBufferHeader);
    header->capacity = capacity;

    const std::uint32_t n = request.frames;
    if (!writeWavHeader(file, std::uint32_t(std::uint64_t(n) * CD_FRAME_BYTES)))
        return fail(TrackReadResult::FileFailed);

    std::uint32_t start = request.start;
    std::uint32_t remaining = n;
    std::uint32_t chunk = std::min<std::uint32_t>(READ_CHUNK_FRAMES, remaining);
    while (remaining > 0 && !stopFlag) {
        header->startFrame = start;
        header->frameCount = chunk;
        header->length = 0;
        header->dataOffset = 0;
        ReadCDAudioLBA(handle, header);
        // A read that delivered nothing would make no progress: it ends the track instead of
        // spinning until STOP. Anything that does not fit the buffer is no audio either.
        const std::uint32_t got = header->frameCount;
        const std::int64_t end = std::int64_t(header->dataOffset) + header->length;
        if (got == 0 || got > remaining || header->length == 0 || header->dataOffset < 0 || end > capacity)
            return fail(TrackReadResult::ReadFailed);
        if (file.write(data + header->dataOffset, header->length) != qint64(header->length))
            return fail(TrackReadResult::FileFailed);
        start += got;
        remaining -= got;
        QCoreApplication::processEvents();
        if (remaining < chunk)
            chunk = remaining;
        if (progress)
            progress(int(std::int64_t(n - remaining) * request.progressScale / n));
    }
    if (!file.flush())
        return fail(TrackReadResult::FileFailed);
    file.close();
    if (file.error() != QFileDevice::NoError)
        return fail(TrackReadResult::FileFailed);
    return stopFlag && remaining > 0 ? TrackReadResult::Stopped : TrackReadResult::Complete;
}

} // namespace ripper
