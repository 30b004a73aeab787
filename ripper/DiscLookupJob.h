#pragma once

// DiscLookupJob: the CDDB lookup of the main window on a worker thread, so the window keeps
// handling its events (and its own commands) while the server is asked; no nested event loop.
//
// - lookUp() is called on the owner thread (the window's); it refuses while a lookup runs, so
//   lookups never overlap. The disc it is about (drive and TOC) stays with the job, for the
//   window to check that the answer still concerns the disc it shows.
// - serverAnswered() is emitted on the owner thread when the server has answered the query
//   with a match. With one match its entry is read at once. With several, matchesFound() is
//   emitted and the run ends: the owner chooses one and has it read with readMatch(), which
//   the job keeps the disc and settings for.
// - answered() is emitted once per lookup (or read) that was not cancelled, at its end.
// - cancel() (or destroying the job) abandons the lookup at the next wait for the network,
//   within a fraction of a second, even when the server never answers; nothing is emitted.
//
//   connect(&job, &ripper::DiscLookupJob::answered, window, &Window::showAnswer);
//   job.lookUp(drive.selectedDrive(), drive.toc(), settings);
//   ... on matchesFound(matches), once the job is idle: job.readMatch(matches[chosen]);

#include "cdaudio/CdAudio.h"
#include "cdaudio/CdText.h"
#include "common/WorkerJob.h"
#include "ripper/DiscLookup.h"
#include "ripper/RipperSettings.h"

#include <optional>
#include <vector>

namespace ripper {

class DiscLookupJob : public common::WorkerJob {
    Q_OBJECT
public:
    explicit DiscLookupJob(QObject* parent = nullptr);
    ~DiscLookupJob() override;

    // `discText`: the disc's own names, used as DiscNameSources.h orders them.
    bool lookUp(int drive, const CDToc& toc, const RipperSettings& settings, const cdaudio::CdText& discText = {});
    // The read of one of the matches the last lookup offered; refused while a run is going.
    bool readMatch(const DiscMatch& match);
    int drive() const { return m_drive; }
    const CDToc& toc() const { return m_toc; }

signals:
    void serverAnswered();
    void matchesFound(const std::vector<ripper::DiscMatch>& matches);
    void answered(const ripper::DiscAnswer& answer);

protected:
    void run() override;

private:
    int m_drive = -1;
    CDToc m_toc{};
    RipperSettings m_settings;
    cdaudio::CdText m_discText;
    std::optional<DiscMatch> m_chosen; // set: the run reads this match instead of querying
};

} // namespace ripper
