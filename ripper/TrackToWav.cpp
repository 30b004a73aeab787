#include "ripper/TrackToWav.h"

#include "audiofile/WavHeader.h"
#include "ripper/ChunkThread.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <unistd.h>

namespace ripper {

namespace {

// What the writer thread may have waiting: some seventeen chunks, six seconds of sound, few
// enough that the buffers going round stay in the cache.
constexpr std::size_t WRITE_QUEUE_BYTES = std::size_t(1) << 20;

// Every byte to `fd`, through interruptions and short writes.
bool writeAll(int fd, const std::uint8_t* data, std::size_t bytes)
{
    while (bytes > 0) {
        const ssize_t wrote = ::write(fd, data, bytes);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return false;
        data += wrote;
        bytes -= std::size_t(wrote);
    }
    return true;
}

} // namespace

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
    const QByteArray path = QFile::encodeName(request.path);
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        return TrackReadResult::FileFailed;
    const auto fail = [fd, &path](TrackReadResult result) {
        ::close(fd);
        ::unlink(path.constData());
        return result;
    };
    const QByteArray header = audiofile::wavHeader(std::uint32_t(audioBytes));
    if (!writeAll(fd, reinterpret_cast<const std::uint8_t*>(header.constData()), std::size_t(header.size())))
        return fail(TrackReadResult::FileFailed);

    // The audio goes to the file on a thread of its own: the kernel's copy into the file is the
    // larger part of reading an image, and the checksums of `audio` run on this thread
    // meanwhile, on the chunk just read.
    ChunkThread writer(WRITE_QUEUE_BYTES);
    writer.begin([fd](const std::uint8_t* data, std::size_t bytes) { return writeAll(fd, data, bytes); });
    const std::uint32_t n = request.frames;
    std::uint32_t remaining = n;
    const TrackAudioResult result = readTrackAudioChunks(
        read, {n, request.start, request.readOffset, request.discEnd}, stopRequested,
        [&](const AudioChunk& chunk) {
            if (!writer.feed(chunk))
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
    const bool written = writer.finish();
    switch (result) {
    case TrackAudioResult::ReadFailed:
        return fail(TrackReadResult::ReadFailed);
    case TrackAudioResult::ConsumerFailed:
        return fail(TrackReadResult::FileFailed);
    case TrackAudioResult::Complete:
    case TrackAudioResult::Stopped:
        break;
    }
    if (!written)
        return fail(TrackReadResult::FileFailed);
    if (::close(fd) != 0) {
        ::unlink(path.constData());
        return TrackReadResult::FileFailed;
    }
    return result == TrackAudioResult::Stopped ? TrackReadResult::Stopped : TrackReadResult::Complete;
}

} // namespace ripper
