/*
 * Finds where a ripped track stands among the disc's audio tracks and turns one AccurateRip lookup
 * into a verdict per track. accurateRipPlace rejects a malformed TOC and counts the audio entries
 * before the given one. checkAccurately computes the disc id, queries the server once (or records
 * why it could not), matches each report to its row by caption, and builds each verdict from the
 * lookup's pressings, the track's index and its two sums.
 */
#include "ripper/AccurateRipCheck.h"

#include "cdaudio/AccurateRipLookup.h"

namespace ripper {

namespace {

bool isData(const CDTocEntry& entry)
{
    return (entry.addressControl & 0x04) != 0;
}

} // namespace

AccurateRipPlace accurateRipPlace(const CDToc& toc, int tocIndex)
{
    AccurateRipPlace place;
    if (toc.firstTrack < 1 || toc.lastTrack < toc.firstTrack || toc.lastTrack > 99)
        return place;
    const int tracks = toc.lastTrack - toc.firstTrack + 1;
    // An index out of range (such as -1 when no row matched the caption) or a data entry leaves
    // index -1 with first and last false.
    if (tocIndex < 0 || tocIndex >= tracks || isData(toc.entries[tocIndex]))
        return place;
    int lastAudio = -1, index = 0;
    for (int i = 0; i < tracks; ++i) {
        if (isData(toc.entries[i]))
            continue;
        if (i < tocIndex)
            ++index;
        lastAudio = i;
    }
    place.first = tocIndex == 0;
    // With entries audio, audio, data, tocIndex 1 gets index 1 and last true, because lastAudio
    // skips the trailing data entry.
    place.last = tocIndex == lastAudio;
    place.index = index;
    return place;
}

QString checkAccurately(const RipJob& job, std::vector<TrackReport>& reports, const std::function<bool()>& stop)
{
    const std::optional<cdaudio::AccurateRipDiscId> disc = cdaudio::accurateRipDiscId(job.toc);
    cdaudio::AccurateRipLookup lookup;
    if (disc)
        lookup = cdaudio::lookUpAccurateRip(*disc, job.checks.accurateRipServer.toStdString(),
                                            cdaudio::ACCURATERIP_DEFAULT_TIMEOUT, stop);
    else
        lookup.reason = "the disc's table of contents names no audio";
    for (TrackReport& report : reports) {
        int tocIndex = -1;
        // When several rows share the caption, the last one wins.
        for (const RipRow& row : job.rows)
            if (row.caption == report.caption)
                tocIndex = row.tocIndex;
        const AccurateRipPlace place = accurateRipPlace(job.toc, tocIndex);
        const cdaudio::AccurateRipVerdict verdict =
            disc ? cdaudio::accurateRipVerdict(lookup.pressings, *disc, place.index, report.accurateRipV1,
                                               report.accurateRipV2)
                 : cdaudio::AccurateRipVerdict{};
        report.accurateRipVerdict = QString::fromStdString(verdict.text());
    }
    // Failed leaves the switch so that the lookup's reason is appended below.
    switch (lookup.outcome) {
    case cdaudio::AccurateRipLookup::Outcome::Found:
        return QStringLiteral("found");
    case cdaudio::AccurateRipLookup::Outcome::NotFound:
        return QStringLiteral("not in database");
    case cdaudio::AccurateRipLookup::Outcome::Stopped:
        return QStringLiteral("not looked up, stopped by the user");
    case cdaudio::AccurateRipLookup::Outcome::Failed:
        break;
    }
    return QStringLiteral("failed: ") + QString::fromStdString(lookup.reason);
}

} // namespace ripper
