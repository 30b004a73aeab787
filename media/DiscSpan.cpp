/*
 * Opens a drive through the CD layer and reads its table of contents in MSF mode. From that table
 * it derives the frames an audio track plays, from its start to the end of the disc's audio.
 * discReady opens the same way only to test, closing the handle at once.
 */
#include "media/DiscSpan.h"

namespace media {

namespace {

// Control bit 0x04 set marks a data track.
bool isData(const CDTocEntry& entry) { return (entry.addressControl & 0x04) != 0; }

HCDROM openDrive(int driveIndex, CDToc& toc)
{
    if (driveIndex < 0 || driveIndex >= CD_MAX_DRIVES)
        return 0;
    CDHandleRequest request{};
    request.size = sizeof(CDHandleRequest);
    request.version = 1;
    request.hostAdapter = std::uint8_t(driveIndex);
    const HCDROM handle = GetCDHandle(&request);
    if (handle == 0)
        return 0;
    ModifyCDParms(handle, CDP_MSF, 0);
    // ReadTOC must report success and list at least one track; otherwise the handle is closed
    // here.
    if (ReadTOC(handle, &toc) != 1 || toc.lastTrack < toc.firstTrack) {
        CloseCDHandle(handle);
        return 0;
    }
    return handle;
}

} // namespace

bool discReady(int driveIndex)
{
    CDToc toc{};
    const HCDROM handle = openDrive(driveIndex, toc);
    if (handle)
        CloseCDHandle(handle);
    return handle != 0;
}

std::optional<DiscSpan> findDiscSpan(int driveIndex, int track, HCDROM& handle)
{
    handle = 0;
    CDToc toc{};
    const HCDROM drive = openDrive(driveIndex, toc);
    if (!drive)
        return std::nullopt;
    const int tracks = toc.lastTrack - toc.firstTrack + 1;
    const int index = track - toc.firstTrack;
    // stop below can reach `tracks`, so requiring tracks below CD_TOC_ENTRIES keeps entries[stop]
    // inside the array.
    if (track < toc.firstTrack || track > toc.lastTrack || tracks >= CD_TOC_ENTRIES
        || isData(toc.entries[index])) {
        CloseCDHandle(drive);
        return std::nullopt;
    }
    DiscSpan span;
    span.first = tocEntryStart(toc.entries[index]);
    // Audio ends at the lead-out, or earlier where a data track follows (an enhanced CD).
    int stop = index + 1;
    // E.g. tracks 1–5 with 5 data, track 3: index 2, stop passes 3 and halts at 4, so end is track
    // 5's start.
    while (stop < tracks && !isData(toc.entries[stop]))
        ++stop;
    span.end = tocEntryStart(toc.entries[stop]);
    // Keeps the span empty rather than inverted, so lengthFrames never wraps.
    if (span.end < span.first)
        span.end = span.first;
    handle = drive;
    return span;
}

} // namespace media
