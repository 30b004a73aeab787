// Design note
// - The owner thread sets m_drive, m_toc, m_settings, m_discText and m_chosen before start() and only
//   reads them while the worker runs; the worker reads them. start() and the end of the run
//   order them.
// - Every CDDB call of a lookup runs on the worker, one lookup at a time; the CDDB options
//   and idle handler it sets are not touched by any other thread meanwhile.
// - Cancelling: the idle handler, which the CDDB layer runs between short waits for the
//   network, throws once the job is cancelled; the exception unwinds the layer's calls (they
//   hold their resources in owning objects) and is caught here. A cancelled lookup posts
//   nothing, and WorkerJob drops what a destroyed job had posted.
// - Several matches end the run: the choice is the owner's, made while no worker runs, and
//   the read of the chosen match is a run of its own on the same disc and settings.

#include "ripper/DiscLookupJob.h"

#include "ripper/CoverArt.h"
#include "ripper/DiscNameSources.h"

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

bool DiscLookupJob::lookUp(int drive, const CDToc& toc, const RipperSettings& settings, const cdaudio::CdText& discText)
{
    if (isBusy())
        return false;
    m_drive = drive;
    m_toc = toc;
    m_settings = settings;
    m_discText = discText;
    m_chosen.reset();
    return start();
}

bool DiscLookupJob::readMatch(const DiscMatch& match)
{
    if (isBusy())
        return false;
    m_chosen = match;
    return start();
}

void DiscLookupJob::run()
{
    const auto idle = [this] {
        if (isCancelled())
            throw LookupAbandoned{};
    };
    try {
        DiscAnswer answer;
        if (m_chosen) {
            answer = readDiscEntry(*m_chosen, m_settings, idle);
        } else {
            const DiscMatches found = queryDiscInOrder(m_toc, m_settings, m_discText, idle);
            answer = answerWithoutMatch(found);
            if (found.outcome == DiscMatches::Outcome::Found && !found.matches.empty()) {
                if (isCancelled())
                    return;
                post([this] { emit serverAnswered(); });
                if (found.matches.size() > 1) {
                    post([this, matches = found.matches] { emit matchesFound(matches); });
                    return;
                }
                answer = readDiscEntry(found.matches.front(), m_settings, idle);
            }
        }
        attachFrontCover(answer, m_settings, idle);
        if (!isCancelled())
            post([this, answer] { emit answered(answer); });
    } catch (const LookupAbandoned&) {}
}

} // namespace ripper
