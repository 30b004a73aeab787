#pragma once

// lookUpDisc: asks the CDDB server the settings name about a disc and reads its entry: the
// texts the disc session names the disc and its rows with.
//
// - Blocking: it returns when the server has answered or the lookup's time is up. It runs on
//   one thread at a time (the CDDB calls keep their options in one place): the window's
//   lookup job on its worker, or the command line's main thread.
// - `idle` runs while the network is waited for; a lookup is abandoned by letting an
//   exception leave it, which lookUpDisc passes on after the CDDB layer has let go of
//   everything.
// - A server text that names no server asks nobody: the answer is NoRecord.
//
//   ripper::DiscAnswer answer = ripper::lookUpDisc(toc, settings);
//   if (answer.outcome == ripper::DiscAnswer::Outcome::Found) session.applyCddb(answer);

#include "cdaudio/CdAudio.h"
#include "ripper/RipperSettings.h"

#include <QString>
#include <functional>

namespace ripper {

struct DiscAnswer {
    enum class Outcome {
        NoRecord, // no match, no server, or no usable answer in time
        EntryFailed, // a match, but its entry could not be read
        Found,
    };
    Outcome outcome = Outcome::NoRecord;
    QString artist, album, genre;
    QString entryText; // the xmcd entry, for the track titles
};

DiscAnswer lookUpDisc(const CDToc& toc, const RipperSettings& settings, std::function<void()> idle = {});

} // namespace ripper
