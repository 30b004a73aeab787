#pragma once

#include "mp3enc/Mp3Stream.h"

#include <QString>
#include <QtGlobal>

#include <functional>

namespace mp3enc {

// How an encoding ended, and what the rip engine does about it.
enum class EncodeOutcome {
    Finished,        // the MP3 file is complete
    Stopped,         // the stop request ended it; no MP3 file is left
    StreamNotOpened, // the encoder refused the configuration: show the message, close the window
    Failed,          // show the message; the window stays open
    FailedFinishing, // show the message and caption the window's button "Close"
};

struct EncodeResult {
    EncodeOutcome outcome = EncodeOutcome::Finished;
    QString message; // the error box text for the failures, empty otherwise
};

struct EncodeCallbacks {
    // After every chunk: bytes of the WAV file consumed so far and its size. The rip engine
    // moves its gauges and lets pending events run here.
    std::function<void(qint64 position, qint64 size)> progress;
    // Asked before every chunk; true ends the loop, the final frames are still flushed.
    std::function<bool()> stopRequested;
};

// Encodes the temporary WAV file `wavPath` (a 44-byte header, then 16-bit PCM) into
// `mp3Path`, replacing that file. The header is not encoded; its channels and sample rate
// describe the PCM. `config` gives the stream (see configFor). The first frame of the file is
// the info frame with the stream's exact length. Any outcome but Finished leaves no MP3 file
// behind; the WAV file is never touched.
EncodeResult encodeWavToMp3(const QString& wavPath, const QString& mp3Path, const BE_CONFIG& config,
                            const EncodeCallbacks& callbacks = {});

} // namespace mp3enc
