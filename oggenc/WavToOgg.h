#pragma once

// encodeWavToOgg: a whole WAV (any PCM layout TWaveIn takes) into an Ogg Vorbis file, in one
// call on the calling thread, block by block. The ripper's rip job calls it on its worker.
//
// - Finished: the Ogg file is complete. Stopped: the stop request ended it; the output is
//   gone. Refused / Failed: `message` says why (the texts of VorbisFileEncoder); the output
//   is gone.
// - The WAV file is never touched. Any thread may call it; one call touches only its files.
//
//   oggenc::OggCallbacks cb;
//   cb.progress = [](int percent) { ... };
//   cb.stopRequested = [&] { return stop.load(); };
//   auto result = oggenc::encodeWavToOgg(wav, ogg, settings, cb);

#include "oggenc/VorbisFileEncoder.h"

#include <QString>

#include <chrono>
#include <functional>

namespace oggenc {

struct OggCallbacks {
    // Before each block, when the percentage of the input consumed has changed.
    std::function<void(int percent)> progress;
    // Asked before each block.
    std::function<bool()> stopRequested;
    // Slept before each block: a long album then leaves the machine responsive.
    std::chrono::milliseconds pause{0};
    // Takes each pause (when there is one); empty: the calling thread sleeps it.
    std::function<void(std::chrono::milliseconds)> wait;
};

struct OggResult {
    // Refused: the conversion could not start (no output created, input unreadable, format
    // Vorbis cannot take); Failed: it failed on the way.
    enum class Outcome { Finished, Stopped, Refused, Failed };
    Outcome outcome = Outcome::Finished;
    QString message;
};

OggResult encodeWavToOgg(const QString& wavPath, const QString& oggPath, const VorbisSettings& settings,
                         const OggCallbacks& callbacks = {});

} // namespace oggenc
