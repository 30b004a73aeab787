#include "ripper/TrackToWav.h"

#include "audiofile/WavHeader.h"

#include <QFile>
#include <fcntl.h>
#include <unistd.h>
#include <limits>

namespace ripper {

TrackReadResult readTrackToWav(HCDROM handle, const TrackReadRequest& request,
                               const std::function<bool()>& stopRequested,
                               const std::function<void(int trackProgress)>& progress,
                               const std::function<void(std::uint32_t frames)>& framesRead,
                               const std::function<void(const AudioChunk&)>& audio)
{
    return readTrackToWav(driveBlockReader(handle), request, stopRequested, progress, framesRead, audio);
}

TrackReadResult readTrackToWav(const BlockReader& read, const TrackReadRequest& request,
                               const std::function<bool()>& stopRequested,
                               const std::function<void(int trackProgress)>& progress,
                               const std::function<void(std::uint32_t frames)>& framesRead,
                               const std::function<void(const AudioChunk&)>& audio)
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

    const std::uint32_t n = request.frames;
    if (!audiofile::writeWavHeader(file, std::uint32_t(audioBytes)))
        return fail(TrackReadResult::FileFailed);

    std::uint32_t remaining = n;
    const TrackAudioResult result = readTrackAudioChunks(
        read, {n, request.start, request.readOffset, request.discEnd}, stopRequested,
        [&](const AudioChunk& chunk) {
            if (file.write(reinterpret_cast<const char*>(chunk.data), qint64(chunk.bytes)) != qint64(chunk.bytes))
                return false;
            if (audio)
                audio(chunk);
            return true;
        },
        [&](std::uint32_t got) {
            remaining -= got;
            if (framesRead)
                framesRead(got);
            if (progress)
                progress(int(std::int64_t(n - remaining) * request.progressScale / n));
        });
    switch (result) {
    case TrackAudioResult::ReadFailed:
        return fail(TrackReadResult::ReadFailed);
    case TrackAudioResult::ConsumerFailed:
        return fail(TrackReadResult::FileFailed);
    case TrackAudioResult::Complete:
    case TrackAudioResult::Stopped:
        break;
    }
    if (!file.flush())
        return fail(TrackReadResult::FileFailed);
    file.close();
    if (file.error() != QFileDevice::NoError)
        return fail(TrackReadResult::FileFailed);
    return result == TrackAudioResult::Stopped ? TrackReadResult::Stopped : TrackReadResult::Complete;
}

} // namespace ripper
