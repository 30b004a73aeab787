#pragma once

#include "mp3enc/Mp3Stream.h"

#include <QString>
#include <QtGlobal>

#include <functional>

namespace mp3enc {

// How an encoding ended, and what the rip engine does about it.
enum class EncodeOutcome {
    Finished, // the MP3 file is complete
    Stopped, // the stop request ended it; no MP3 file is left
    StreamNotOpened, // the encoder refused the configuration: show the message, close the window
    Failed, // show the message; the window stays open
    FailedFinishing, // show the message and caption the window's button "Close"
};

struct EncodeResult {
    EncodeOutcome outcome = EncodeOutcome::Finished;
    QString message; // the error box text for the failures, empty otherwise
};

struct EncodeCallbacks {
    // After every chunk: bytes of the WAV file consumed so far (its header included) and its
    // size.
    std::function<void(qint64 position, qint64 size)> progress;
    // Asked before every chunk; true ends the loop, the final frames are still flushed.
    std::function<bool()> stopRequested;
};

// Encodes the WAV file `wavPath` (any PCM layout of one or two channels libsndfile reads; the
// samples reach the encoder as 16-bit) into `mp3Path`, replacing that file. Its channels and
// sample rate describe the stream. Any thread may call it; one call touches only its files. `config` gives the stream (see configFor). The first frame of the file is
// the info frame with the stream's exact length. Any outcome but Finished leaves no MP3 file
// behind; the WAV file is never touched.
EncodeResult encodeWavToMp3(const QString& wavPath, const QString& mp3Path, const BE_CONFIG& config,
                            const EncodeCallbacks& callbacks = {});

} // namespace mp3enc
