/*
 * Builds the texts of the track list's rows from a CD's table of contents, one row per TOC track,
 * with its number, file name, length and raw size. Data tracks get a marked row with a label in
 * place of the size.
 */
#include "ripper/TrackRows.h"

#include "ripper/DriveState.h"

namespace ripper {

QString trackLengthText(std::uint32_t frames)
{
    const std::uint32_t seconds = frames / CD_FRAMES_PER_SECOND;
    // For example, 13000 frames at 75 a second are 173 seconds with 25 frames left over, shown as
    // "02:53,25".
    return QString::asprintf("%.2u:%.2u,%.2u", seconds / 60, seconds % 60, frames % CD_FRAMES_PER_SECOND);
}

QString trackSizeText(std::uint32_t frames)
{
    return QString::asprintf("%8.2f M", double(frames) * CD_FRAME_BYTES / 1024 / 1024);
}

QString dataTrackText()
{
    return QStringLiteral("Data track");
}

bool tocEntryIsData(const CDToc& toc, int k)
{
    // An index outside the TOC is never data, so callers may pass any k.
    return k >= 0 && k < CD_TOC_ENTRIES && (toc.entries[k].addressControl & 0x04) != 0;
}

std::vector<TrackRowTexts> trackRowsFromToc(const CDToc& toc, const QString& extension)
{
    std::vector<TrackRowTexts> rows;
    const int tracks = tocTrackCount(toc);
    for (int k = 0; k < tracks; ++k) {
        const int number = toc.firstTrack + k;
        const std::uint32_t frames = tocTrackFrames(toc, k);
        const bool data = tocEntryIsData(toc, k);
        rows.push_back({QString::asprintf("%.2d", number),
                        QString::asprintf("Track-%.2d ", number).trimmed() + extension, trackLengthText(frames),
                        data ? dataTrackText() : trackSizeText(frames), QString::number(frames), data});
    }
    return rows;
}

} // namespace ripper
