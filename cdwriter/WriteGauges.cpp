/*
 * Turns each event of a write run into two gauge percentages and a status line, and answers a
 * Shown mask of what changed. apply dispatches an event by kind to the matching method. The
 * methods share state across calls: cachingTrack stores the track and size that cachingTrackStatus
 * later reads, and trackWriteStart stores the block count that trackWriteStatus divides by. Each
 * track's start must therefore arrive before its status events.
 */
#include "cdwriter/WriteGauges.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace cdwriter {

namespace {

// Zero-pads to two digits, so track 7 gives "07".
QString twoDigits(int track) { return QStringLiteral("%1").arg(track, 2, 10, QLatin1Char('0')); }

// Part of a whole in whole percent, cut; a whole of nothing is done.
int percentOf(int part, int whole) { return whole > 0 ? int(std::int64_t(part) * 100 / whole) : 100; }

} // namespace

// Clamping the track count keeps the total-percent division in trackWriteStatus away from zero.
WriteGauges::WriteGauges(Style style, int trackCount)
    : m_style(style)
    , m_trackCount(std::max(trackCount, 1))
    , m_totalPercent(style == CloneCd ? 50 : 0)
{
}

// Answers Status, so callers can or the gauge bits onto it.
unsigned WriteGauges::setStatus(const QString& text)
{
    m_status = text;
    return Status;
}

unsigned WriteGauges::preparingToWrite()
{
    if (m_style == CloneCd)
        return Nothing;
    m_trackPercent = 0;
    m_totalPercent = 0;
    return setStatus(QStringLiteral("Preparing to Write Disc....")) | TrackGauge | TotalGauge;
}

unsigned WriteGauges::cachingTrack(int track, int blocksToCache)
{
    // Only stored, for cachingTrackStatus, whose event carries no track number; nothing visible
    // changes yet.
    m_cachingTrack = track;
    m_blocksToCache = blocksToCache;
    return Nothing;
}

unsigned WriteGauges::cachingTrackStatus(int blocksCached)
{
    if (m_style == CloneCd)
        return Nothing;
    // With 150 of 600 blocks cached, this gives " - %25".
    const QString percent = QStringLiteral(" - %") + QString::number(percentOf(blocksCached, m_blocksToCache));
    return setStatus(m_style == AudioCd ? QStringLiteral("Caching and Decoding Track ") + twoDigits(m_cachingTrack) + percent
                                        : QStringLiteral("Caching and Decoding Files....") + percent);
}

unsigned WriteGauges::trackWriteStart(int track, int blocksToWrite)
{
    // Stored before the CloneCd return, because CloneCd's trackWriteStatus divides by it too.
    m_blocksToWrite = blocksToWrite;
    if (m_style == CloneCd)
        return Nothing;
    m_trackPercent = 0;
    return setStatus(m_style == AudioCd ? QStringLiteral("Preparing to Write Track ") + QString::number(track)
                                        : QStringLiteral("Preparing to Write Files...."))
        | TrackGauge;
}

unsigned WriteGauges::trackWriteStatus(int track, int blocksWritten)
{
    if (m_style == CloneCd) {
        // Unlike percentOf, a track of no blocks reads 0 here. Example: 300 of 600 blocks gives
        // 50.
        m_trackPercent = m_blocksToWrite > 0 ? int(std::lround(blocksWritten * 100.0 / m_blocksToWrite)) : 0;
        // Track 2 of 4 at 50%: lround(1.5 / 4 × 100) = 38, then 38 / 2 + 50 = 69.
        m_totalPercent = int(std::lround((track - 1 + m_trackPercent / 100.0) / m_trackCount * 100.0)) / 2 + 50;
        return TrackGauge | TotalGauge;
    }
    m_trackPercent = std::clamp(percentOf(blocksWritten, m_blocksToWrite), 0, 100);
    // Track 7 of 10 at 50%: (600 + 50) / 10 = 65. The clamps hold both gauges within 0..100 when
    // more blocks or tracks arrive than were announced.
    m_totalPercent = std::clamp(((track - 1) * 100 + m_trackPercent) / m_trackCount, 0, 100);
    return setStatus(m_style == AudioCd ? QStringLiteral("Writing Track ") + twoDigits(track) + QStringLiteral("....")
                                        : QStringLiteral("Writing Files...."))
        | TrackGauge | TotalGauge;
}

unsigned WriteGauges::closingTrack(int track)
{
    if (m_style == CloneCd)
        return Nothing;
    return setStatus(m_style == AudioCd ? QStringLiteral("Closing Track....") + twoDigits(track)
                                        : QStringLiteral("Closing Files...."));
}

unsigned WriteGauges::closingDisc()
{
    return setStatus(m_style == CloneCd ? QStringLiteral("Clone CD Processing. Closing Disc....")
                                        : QStringLiteral("Closing Disc...."));
}

unsigned WriteGauges::writeError()
{
    // A CloneCd error leaves the status line as it was.
    return m_style == CloneCd ? Nothing : setStatus(QStringLiteral("A write error occurred.."));
}

unsigned WriteGauges::writingComplete()
{
    return m_style == CloneCd ? Nothing : setStatus(QStringLiteral("Writing Complete!"));
}

unsigned WriteGauges::writingCancelled()
{
    return setStatus(m_style == CloneCd ? QStringLiteral("Clone CD Processing. Cloning Cancelled......")
                                        : QStringLiteral("Writing Cancelled......"));
}

unsigned WriteGauges::apply(const WriteEvent& event)
{
    switch (event.kind) {
    case WriteEvent::PreparingToWrite: return preparingToWrite();
    case WriteEvent::CachingTrack: return cachingTrack(event.track, event.blocks);
    case WriteEvent::CachingTrackStatus: return cachingTrackStatus(event.blocks);
    case WriteEvent::TrackWriteStart: return trackWriteStart(event.track, event.blocks);
    case WriteEvent::TrackWriteStatus: return trackWriteStatus(event.track, event.blocks);
    case WriteEvent::ClosingTrack: return closingTrack(event.track);
    case WriteEvent::ClosingDisc: return closingDisc();
    case WriteEvent::WriteError: return writeError();
    case WriteEvent::WritingComplete: return writingComplete();
    case WriteEvent::WritingCancelled: return writingCancelled();
    case WriteEvent::TrackFileError:
    case WriteEvent::ErasingDisc:
    case WriteEvent::EraseComplete: return Nothing;
    }
    // Reached only when the kind holds a value outside the enum.
    return Nothing;
}

} // namespace cdwriter
