/*
 * Turns the disc's CD-TEXT and MusicBrainz releases into DiscAnswer and DiscMatches values, and
 * runs the ordered lookup over CD-TEXT, CDDB and MusicBrainz. queryDiscInOrder builds the CD-TEXT
 * answer first and returns it at once when the settings put CD-TEXT first. Otherwise it asks CDDB
 * (queryDisc) and MusicBrainz in the order musicBrainzFirst picks, then falls back to the CD-TEXT,
 * and last to the first database's outcome. Every MusicBrainz release and CD-TEXT answer is
 * wrapped by readyMatch, so the match carries its complete answer. lookUpDiscInOrder runs that
 * query, reads the first match with readDiscEntry and attaches the front cover.
 */
#include "ripper/DiscNameSources.h"

#include "cdaudio/MusicBrainzClient.h"
#include "ripper/RipperTexts.h"

namespace ripper {

namespace {

QString qtext(const std::string& text)
{
    return QString::fromStdString(text);
}

// The track count comes from the TOC and is 0 when the first track is below 1 or the last is
// before the first. It is capped at CD_TOC_ENTRIES - 1 so entries[k] stays inside the record; for
// example, first 1 and last 12 gives 12.
int tocTracks(const CDToc& toc)
{
    if (toc.firstTrack < 1 || toc.lastTrack < toc.firstTrack)
        return 0;
    return std::min(toc.lastTrack - toc.firstTrack + 1, CD_TOC_ENTRIES - 1);
}

// Artist and album are copied into the match's visible fields first, because `answer` is then
// moved into the shared read-only `ready` copy.
DiscMatch readyMatch(DiscAnswer answer, QString category)
{
    DiscMatch match;
    match.artist = answer.artist;
    match.title = answer.album;
    match.category = std::move(category);
    match.ready = std::make_shared<const DiscAnswer>(std::move(answer));
    return match;
}

// A Found result holding exactly this one match.
DiscMatches foundOne(DiscMatch match)
{
    DiscMatches found;
    found.outcome = DiscMatches::Outcome::Found;
    found.matches.push_back(std::move(match));
    return found;
}

} // namespace

// A failed read returns a default-constructed CdText, whatever readDiscText left in `text`.
cdaudio::CdText discTextOf(HCDROM handle)
{
    cdaudio::CdText text;
    if (!readDiscText(handle, &text))
        return {};
    return text;
}

DiscAnswer releaseAnswer(const MusicBrainzRelease& release, const CDToc& toc)
{
    DiscAnswer answer;
    answer.outcome = DiscAnswer::Outcome::Found;
    answer.album = qtext(release.title);
    answer.artist = qtext(release.artist);
    // The year is the first four characters of the date: "1987-05-12" gives "1987". substr keeps a
    // shorter date whole, and an empty date gives an empty year.
    answer.year = qtext(release.date.substr(0, 4));
    answer.albumId = qtext(release.id);
    answer.albumArtistId = qtext(release.artistId);
    answer.hasFrontCover = release.frontCover;
    // The medium's tracks are the disc's audio tracks from the first, in order.
    const int tracks = tocTracks(toc);
    // Release track k names TOC entry k only while the release has that many tracks and the entry
    // has control bit 0x04 clear. Every other entry gets an empty title and empty ids, so both
    // lists keep one item per TOC track. For example, 10 release tracks against 12 TOC entries
    // leave entries 10 and 11 empty.
    for (int k = 0; k < tracks; ++k) {
        if (k < int(release.tracks.size()) && (toc.entries[k].addressControl & 0x04) == 0) {
            const MusicBrainzTrack& track = release.tracks[std::size_t(k)];
            answer.trackTitles.push_back(qtext(track.title));
            answer.trackIds.push_back({qtext(track.trackId), qtext(track.recordingId), qtext(track.artistId)});
        } else {
            answer.trackTitles.emplace_back();
            answer.trackIds.emplace_back();
        }
    }
    return answer;
}

DiscAnswer cdTextAnswer(const cdaudio::CdText& text, const CDToc& toc)
{
    DiscAnswer answer;
    // An empty CD-TEXT gives NoRecord, which queryDiscInOrder reads as no disc text.
    if (text.empty()) {
        answer.outcome = DiscAnswer::Outcome::NoRecord;
        return answer;
    }
    answer.outcome = DiscAnswer::Outcome::Found;
    // A burned compilation names its tracks only: the disc fields keep their unknown texts.
    answer.album = text.title.empty() ? texts::unknownAlbum() : qtext(text.title);
    answer.artist = text.performer.empty() ? texts::unknownArtist() : qtext(text.performer);
    answer.genre = texts::unknownGenre();
    const int tracks = tocTracks(toc);
    // Titles are looked up by each TOC entry's own track number, so a TOC starting at track 2 gets
    // track 2's title in its first slot.
    for (int k = 0; k < tracks; ++k)
        answer.trackTitles.push_back(qtext(text.trackTitle(toc.entries[k].trackNumber)));
    return answer;
}

// Trims the configured server and runs the blocking lookup with `idle`. NoMatch maps to NoRecord
// and Failed maps to Unreachable, each keeping the lookup's reason. An answered lookup is Found
// even when it lists no release.
DiscMatches queryMusicBrainz(const CDToc& toc, const RipperSettings& settings, std::function<void()> idle)
{
    MusicBrainzOptions options;
    options.server = settings.musicBrainzServer.trimmed().toStdString();
    options.idle = std::move(idle);
    const MusicBrainzLookup lookup = musicBrainzLookupDisc(toc, options);
    DiscMatches found;
    found.reason = qtext(lookup.result.reason);
    switch (lookup.result.outcome) {
    case CDDBOutcome::NoMatch:
        found.outcome = DiscMatches::Outcome::NoRecord;
        return found;
    case CDDBOutcome::Failed:
        found.outcome = DiscMatches::Outcome::Unreachable;
        return found;
    case CDDBOutcome::Answered:
        break;
    }
    found.outcome = DiscMatches::Outcome::Found;
    for (const MusicBrainzRelease& release : lookup.releases) {
        // At most maxDiscMatches releases become matches; later ones are dropped.
        if (int(found.matches.size()) == maxDiscMatches)
            break;
        // The chooser tells releases apart by what the category column shows.
        QString detail = qtext(release.date);
        if (!release.country.empty())
            detail += (detail.isEmpty() ? QString() : QStringLiteral(" ")) + qtext(release.country);
        if (release.mediumCount > 1)
            detail += QStringLiteral(" disc %1/%2").arg(release.mediumPosition).arg(release.mediumCount);
        DiscMatch match = readyMatch(releaseAnswer(release, toc), detail.trimmed());
        // Every match of one lookup carries the same disc id.
        match.discId = qtext(lookup.discId);
        found.matches.push_back(std::move(match));
    }
    return found;
}

DiscMatches queryDiscInOrder(const CDToc& toc, const RipperSettings& settings, const cdaudio::CdText& discText,
                             std::function<void()> idle)
{
    const DiscAnswer fromDisc = cdTextAnswer(discText, toc);
    // Computed once, this flag serves both the early return and the fallback after both databases.
    const bool haveDiscText = fromDisc.outcome == DiscAnswer::Outcome::Found;
    if (haveDiscText && settings.cdTextFirst)
        return foundOne(readyMatch(fromDisc, QStringLiteral("CD-TEXT")));

    // The lambdas capture by reference, so `idle` is shared rather than moved, and whichever
    // database runs second still has it.
    const auto cddb = [&] { return queryDisc(toc, settings, idle); };
    const auto musicBrainz = [&] { return queryMusicBrainz(toc, settings, idle); };
    const DiscMatches first = settings.musicBrainzFirst ? musicBrainz() : cddb();
    // A Found outcome with no match, such as an answered MusicBrainz lookup listing no release,
    // counts as nothing found and moves on.
    if (first.outcome == DiscMatches::Outcome::Found && !first.matches.empty())
        return first;
    const DiscMatches second = settings.musicBrainzFirst ? cddb() : musicBrainz();
    if (second.outcome == DiscMatches::Outcome::Found && !second.matches.empty())
        return second;
    if (haveDiscText)
        return foundOne(readyMatch(fromDisc, QStringLiteral("CD-TEXT")));
    // With nothing anywhere, the first database's outcome and reason are returned, not the
    // second's.
    DiscMatches nothing = first;
    // The window's and the command line's texts name CDDB: a reason of MusicBrainz says whose.
    if (settings.musicBrainzFirst && !nothing.reason.isEmpty())
        nothing.reason = QStringLiteral("MusicBrainz: ") + nothing.reason;
    return nothing;
}

DiscAnswer lookUpDiscInOrder(const CDToc& toc, const RipperSettings& settings, const cdaudio::CdText& discText,
                             std::function<void()> idle)
{
    // `idle` is handed on by copy to the query and the read, and moved only into attachFrontCover,
    // the last call that uses it.
    const DiscMatches found = queryDiscInOrder(toc, settings, discText, idle);
    // Anything short of a Found result with at least one match becomes an answer through
    // answerWithoutMatch.
    if (found.outcome != DiscMatches::Outcome::Found || found.matches.empty())
        return answerWithoutMatch(found);
    DiscAnswer answer = readDiscEntry(found.matches.front(), settings, idle);
    attachFrontCover(answer, settings, std::move(idle));
    return answer;
}

} // namespace ripper
