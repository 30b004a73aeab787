// The MusicBrainz disc id of a table of contents.
#include "cdaudio/MusicBrainzDiscId.h"

#include <QByteArray>
#include <QCryptographicHash>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

// Offsets in the id count from the start of the lead-in, so each TOC start has these 150 frames
// added.
constexpr std::uint32_t LEAD_IN_FRAMES = 150;
// The gap between the audio session's lead-out and the data session of a multisession disc:
// lead-out, lead-in and pre-gap of the second session.
constexpr std::uint32_t SESSION_GAP_FRAMES = 11400;
constexpr int MAX_TRACKS = 99;

struct AudioSession {
    int firstTrack = 0;
    int lastTrack = 0;
    std::vector<std::uint32_t> trackFrames;  // absolute offsets, lead-in included
    std::uint32_t leadOutFrames = 0;
};

bool isData(const CDTocEntry& entry)
{
    return (entry.addressControl & 0x04) != 0;
}

std::optional<AudioSession> audioSession(const CDToc& toc)
{
    // Refuses a TOC with no first track, reversed track numbers or more than 99 tracks. `entries`
    // holds one entry per track, then the lead-out at index `tracks`.
    if (toc.firstTrack < 1 || toc.lastTrack < toc.firstTrack || toc.lastTrack > MAX_TRACKS)
        return std::nullopt;
    const int tracks = toc.lastTrack - toc.firstTrack + 1;
    AudioSession session;
    session.firstTrack = toc.firstTrack;
    session.lastTrack = toc.lastTrack;
    std::uint32_t leadOut = tocEntryStart(toc.entries[tracks]);
    int audioTracks = tracks;
    // Only a data track that follows at least one other track is taken as a second session. For
    // example, data starting at 200000 gives a lead-out of 188600, which is 188750 once the
    // lead-in is added.
    if (tracks > 1 && isData(toc.entries[tracks - 1])) {
        const std::uint32_t dataStart = tocEntryStart(toc.entries[tracks - 1]);
        if (dataStart < SESSION_GAP_FRAMES)
            return std::nullopt;
        leadOut = dataStart - SESSION_GAP_FRAMES;
        audioTracks = tracks - 1;
        session.lastTrack = toc.lastTrack - 1;
    }
    for (int i = 0; i < audioTracks; ++i) {
        const std::uint32_t start = tocEntryStart(toc.entries[i]);
        if (start > 0xFFFFFFFFu - LEAD_IN_FRAMES)
            return std::nullopt;
        const std::uint32_t frames = start + LEAD_IN_FRAMES;
        // Track starts must strictly increase. A repeated or backward start makes the TOC
        // unusable.
        if (!session.trackFrames.empty() && frames <= session.trackFrames.back())
            return std::nullopt;
        session.trackFrames.push_back(frames);
    }
    // The lead-out needs the same overflow guard as the track starts, and it must lie after the
    // last audio track.
    if (leadOut > 0xFFFFFFFFu - LEAD_IN_FRAMES || leadOut + LEAD_IN_FRAMES <= session.trackFrames.back())
        return std::nullopt;
    session.leadOutFrames = leadOut + LEAD_IN_FRAMES;
    return session;
}

} // namespace

std::string musicBrainzDiscId(const CDToc& toc)
{
    const std::optional<AudioSession> session = audioSession(toc);
    if (!session)
        return {};
    // Slot 0 holds the lead-out and slot n holds track n. Slots of absent tracks stay 0, so the
    // text always has 4 + 800 hex digits.
    std::vector<std::uint32_t> offsets(MAX_TRACKS + 1, 0);
    offsets[0] = session->leadOutFrames;
    for (std::size_t i = 0; i < session->trackFrames.size(); ++i)
        offsets[std::size_t(session->firstTrack) + i] = session->trackFrames[i];

    // The buffer has room for the 804 hex digits plus snprintf's terminating NUL. Only `length`
    // bytes are hashed, so the NUL is left out.
    char text[2 + 2 + 8 * (MAX_TRACKS + 1) + 1];
    int length = std::snprintf(text, sizeof text, "%02X%02X", unsigned(session->firstTrack), unsigned(session->lastTrack));
    for (std::uint32_t offset : offsets)
        length += std::snprintf(text + length, sizeof text - std::size_t(length), "%08X", unsigned(offset));

    QByteArray id = QCryptographicHash::hash(QByteArray(text, length), QCryptographicHash::Sha1).toBase64();
    // The base64 of a 20-byte SHA-1 is 28 characters ending in one '=', which becomes '-'.
    id.replace('+', '.').replace('/', '_').replace('=', '-');
    return id.toStdString();
}

std::string musicBrainzTocParameter(const CDToc& toc)
{
    const std::optional<AudioSession> session = audioSession(toc);
    if (!session)
        return {};
    // Unlike the id, this uses decimal numbers and lists only the tracks present. For example,
    // tracks 1 to 2 at 0 and 15000 with the lead-out at 30000 give "1+2+30150+150+15150".
    std::string text = std::to_string(session->firstTrack) + '+' + std::to_string(session->lastTrack) + '+'
                       + std::to_string(session->leadOutFrames);
    for (std::uint32_t frames : session->trackFrames)
        text += '+' + std::to_string(frames);
    return text;
}
