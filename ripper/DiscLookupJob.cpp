// Design note
// - The owner thread sets m_drive, m_toc and m_settings before start() and only reads them
//   while the worker runs; the worker reads them. start() and the end of the run order them.
// - Every CDDB call of a lookup runs on the worker, one lookup at a time; the CDDB options
//   and idle handler it sets are not touched by any other thread meanwhile.
// - Cancelling: the idle handler, which the CDDB layer runs between short waits for the
//   network, throws once the job is cancelled; the exception unwinds the layer's calls (they
//   hold their resources in owning objects) and is caught here. A cancelled lookup posts
//   nothing, and WorkerJob drops what a destroyed job had posted.

#include "ripper/DiscLookupJob.h"

namespace ripper {

namespace {

struct LookupAbandoned {};

} // namespace

DiscLookupJob::DiscLookupJob(QObject* parent) : common::WorkerJob(parent) {}

DiscLookupJob::~DiscLookupJob()
{
    // The worker reads the TOC and the settings: it ends before they go.
    cancelAndJoin();
}

bool DiscLookupJob::lookUp(int drive, const CDToc& toc, const RipperSettings& settings)
{
    if (isBusy())
        return false;
    m_drive = drive;
    m_toc = toc;
    m_settings = settings;
    return start();
}

void DiscLookupJob::run()
{
    const auto idle = [this] {
        if (isCancelled())
            throw LookupAbandoned{};
    };
    try {
        const DiscMatches found = queryDisc(m_toc, m_settings, idle);
        DiscAnswer answer = answerWithoutMatch(found);
        if (found.outcome == DiscMatches::Outcome::Found && !found.matches.empty()) {
            post([this] { emit serverAnswered(); });
            answer = readDiscEntry(found.matches.front(), m_settings, idle);
        }
        if (!isCancelled())
            post([this, answer] { emit answered(answer); });
    } catch (const LookupAbandoned&) {}
}

} // namespace ripper
