#pragma once

#include "cdaudio/CdAudio.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>

class QIODevice;

namespace ripper {

// Frames asked of the drive per read: about a third of a second of sound, so the window stays
// live between reads.
constexpr int READ_CHUNK_FRAMES = 25;

// The 44-byte header of a 16-bit stereo 44.1 kHz PCM WAV file whose data chunk holds
// `dataSize` bytes.
QByteArray wavHeader(std::uint32_t dataSize);
bool writeWavHeader(QIODevice& device, std::uint32_t dataSize);

enum class TrackReadResult {
    Complete,    // every frame is in the file
    Stopped,     // the stop flag ended the read; the file keeps its full-length header and
                 // fewer data bytes, and the caller deletes it
    ReadFailed,  // the drive delivered nothing; the file has been deleted
    FileFailed,  // the file could not be created or written; nothing is left behind
};

struct TrackReadRequest {
    QString path;                // created anew, replacing an existing file
    std::uint32_t frames = 0;    // the row's frame count N
    std::uint32_t start = 0;     // the start address S of the row's TOC entry
    int progressScale = 100;     // P: 100, or 40 when an encoder follows
};

// Reads one track from an open drive into a WAV file, in chunks of 25 frames. After every
// chunk pending user-interface events run (that is how a STOP button sets `stopFlag`), then
// `progress` gets the track progress (N - remaining) x P / N.
TrackReadResult readTrackToWav(HCDROM handle, const TrackReadRequest& request, const bool& stopFlag,
                               const std::function<void(int trackProgress)>& progress = {});

} // namespace ripper
