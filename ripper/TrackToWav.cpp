#include "ripper/TrackToWav.h"

#include "audiofile/WavHeader.h"

#include <QFile>
#include <algorithm>
#include <fcntl.h>
#include <unistd.h>
#include <limits>
#include <vector>

namespace ripper {

TrackReadResult readTrackToWav(HCDROM handle, const TrackReadRequest& request,
                               const std::function<bool()>& stopRequested,
                               const std::function<void(int trackProgress)>& progress,
                               const std::function<void(std::uint32_t frames)>& framesRead)
{
    // The RIFF size counts the audio and 36 header bytes; a track beyond it cannot be told
    // apart from a shorter one by any reader.
    const std::uint64_t audioBytes = std::uint64_t(request.frames) * CD_FRAME_BYTES;
    if (audioBytes > std::numeric_limits<std::uint32_t>::max() - 36u)
        return TrackReadResult::TooLongForWav;

    // Never through a link someone placed under the name.
    const int fd = ::open(QFile::encodeName(request.path).constData(),
                          O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        return TrackReadResult::FileFailed;
    QFile file;
    if (!file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        QFile::remove(request.path);
        return TrackReadResult::FileFailed;
    }

    const auto fail = [&file, &request](TrackReadResult result) {
        file.close();
        QFile::remove(request.path);
        return result;
    };

    constexpr std::uint32_t capacity = READ_CHUNK_FRAMES * CD_FRAME_BYTES;
    std::vector<char> buffer(sizeof(CDReadBufferHeader) + capacity, '\0');
    auto* header = reinterpret_cast<CDReadBufferHeader*>(buffer.data());
    const char* data = buffer.data() + sizeof(CDReadBufferHeader);
    header->capacity = capacity;

    const std::uint32_t n = request.frames;
    if (!audiofile::writeWavHeader(file, std::uint32_t(audioBytes)))
        return fail(TrackReadResult::FileFailed);

    std::uint32_t start = request.start;
    std::uint32_t remaining = n;
    std::uint32_t chunk = std::min<std::uint32_t>(READ_CHUNK_FRAMES, remaining);
    bool stopped = false;
    while (remaining > 0 && !(stopped = stopRequested && stopRequested())) {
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
        if (remaining < chunk)
            chunk = remaining;
        if (framesRead)
            framesRead(got);
        if (progress)
            progress(int(std::int64_t(n - remaining) * request.progressScale / n));
    }
    if (!file.flush())
        return fail(TrackReadResult::FileFailed);
    file.close();
    if (file.error() != QFileDevice::NoError)
        return fail(TrackReadResult::FileFailed);
    return stopped && remaining > 0 ? TrackReadResult::Stopped : TrackReadResult::Complete;
}

} // namespace ripper
