/*
 * Measures a rip's reading speed and estimates its time left from timestamps the caller supplies,
 * then formats both for labels. readStarted begins a new stretch of read samples. framesRead
 * appends running frame totals, trims the stretch to about two seconds and recomputes the speed
 * from its oldest and newest samples. workDone records progress and the time since construction,
 * from which timeLeft scales the elapsed time by the share of work still to do.
 */
#include "ripper/RipPace.h"

#include <cmath>

namespace ripper {

namespace {

constexpr double framesPerSecond = 75.0;
constexpr auto speedSpan = std::chrono::seconds(2);
constexpr double estimateFromShare = 0.05;
constexpr auto estimateFromTime = std::chrono::seconds(2);

} // namespace

RipPace::RipPace(std::int64_t jobFrames, Clock::time_point start)
    : m_jobFrames(jobFrames)
    , m_start(start)
{
}

void RipPace::readStarted(Clock::time_point now)
{
    // Clearing the stretch keeps the gap since the last read, spent encoding, out of the next
    // speed; m_speed is left as it was.
    m_stretch.clear();
    m_stretchFrames = 0;
    m_stretch.push_back({now, 0});
}

void RipPace::framesRead(std::uint32_t frames, Clock::time_point now)
{
    // A chunk reported without readStarted opens a stretch at this moment, so its first speed
    // waits for a second chunk.
    if (m_stretch.empty())
        m_stretch.push_back({now, 0});
    m_stretchFrames += frames;
    m_stretch.push_back({now, m_stretchFrames});
    // Keep one sample at least two seconds old, so the speed spans the whole span once there
    // has been that much reading.
    while (m_stretch.size() > 2 && now - m_stretch[1].at >= speedSpan)
        m_stretch.pop_front();
    const Sample& first = m_stretch.front();
    const Sample& last = m_stretch.back();
    const double seconds = std::chrono::duration<double>(last.at - first.at).count();
    // Samples at the same instant give no span, and the previous speed stays; e.g. 150 frames over
    // 1 s gives 150 / 75 / 1 = 2.0×.
    if (seconds > 0)
        m_speed = double(last.frames - first.frames) / framesPerSecond / seconds;
}

void RipPace::workDone(double frames, Clock::time_point now)
{
    m_done = frames;
    m_elapsed = now - m_start;
}

std::optional<std::chrono::seconds> RipPace::timeLeft() const
{
    if (m_jobFrames <= 0 || m_done <= 0)
        return std::nullopt;
    // Clamped so progress past the job's frames yields zero, not negative time.
    const double share = std::min(1.0, m_done / double(m_jobFrames));
    // Both must hold to withhold: a share of 0.03 after 1 s gives nothing, the same share after 3
    // s gives an estimate.
    if (share < estimateFromShare && m_elapsed < estimateFromTime)
        return std::nullopt;
    const double elapsed = std::chrono::duration<double>(m_elapsed).count();
    // Example: 60 s elapsed at a share of 0.25 gives 60 × 0.75 / 0.25 = 180 s.
    return std::chrono::seconds(std::llround(elapsed * (1.0 - share) / share));
}

QString readSpeedText(std::optional<double> speed)
{
    if (!speed)
        return QStringLiteral("Reading speed: –");
    const double x = *speed;
    // Below ten, one decimal (7.94 gives "7.9"); from ten, rounded to a whole number (12.4 gives
    // "12").
    return QStringLiteral("Reading speed: %1×").arg(x < 10 ? QString::number(x, 'f', 1) : QString::number(std::llround(x)));
}

QString timeLeftText(std::optional<std::chrono::seconds> left)
{
    if (!left)
        return QStringLiteral("Time left: –");
    const long long total = left->count();
    const long long hours = total / 3600, minutes = total / 60 % 60, seconds = total % 60;
    // Minutes are padded to two digits only under an hour count; e.g. 3729 s gives hours 1,
    // minutes 2, seconds 9, "1:02:09", and 187 s gives "3:07".
    const QString mmss = QStringLiteral("%1:%2").arg(minutes, hours > 0 ? 2 : 1, 10, QLatin1Char('0')).arg(seconds, 2, 10, QLatin1Char('0'));
    return QStringLiteral("Time left: ") + (hours > 0 ? QString::number(hours) + QLatin1Char(':') + mmss : mmss);
}

} // namespace ripper
