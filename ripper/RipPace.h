#pragma once

// RipPace: how fast a rip reads the disc and how long it has left, worked out from what it
// has done so far. The Ripping window shows both under its gauges.
//
// - The reading speed is that of the last stretch of reading (about two seconds of it),
//   in multiples of the audio's own pace (75 frames a second): what a drive calls "8x". Time
//   spent encoding between two reads does not count as reading; the last speed measured stays
//   until the next read has been measured.
// - The time left is the time spent so far scaled by the work still to do, the work of a
//   track being its length (a track gauge at 40 of a 4-minute track is worth 1.6 minutes of
//   the job). It is known once a twentieth of the job is done or two seconds have passed.
// - A plain value: no thread of its own; the caller gives it the time (tests give their own).
//
//   ripper::RipPace pace(jobFrames, RipPace::Clock::now());
//   pace.readStarted(now);               // as a track's read begins
//   pace.framesRead(25, now);            // after each chunk read from the disc
//   pace.workDone(doneFrames, now);      // after each gauge step
//   label->setText(readSpeedText(pace.readSpeed()));

#include <QString>
#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>

namespace ripper {

class RipPace {
public:
    using Clock = std::chrono::steady_clock;

    RipPace(std::int64_t jobFrames, Clock::time_point start);

    // A read from the disc begins (a track's): the time since the last read, spent encoding,
    // is not reading time.
    void readStarted(Clock::time_point now);
    // `frames` more frames read from the disc.
    void framesRead(std::uint32_t frames, Clock::time_point now);
    // The job's progress, as frames' worth of work done (0 to the job's frames).
    void workDone(double frames, Clock::time_point now);

    std::optional<double> readSpeed() const { return m_speed; }
    std::optional<std::chrono::seconds> timeLeft() const;

private:
    struct Sample {
        Clock::time_point at;
        std::int64_t frames; // read in this stretch up to `at`
    };

    std::int64_t m_jobFrames;
    Clock::time_point m_start;
    std::deque<Sample> m_stretch; // the current stretch of reading, its last two seconds
    std::int64_t m_stretchFrames = 0;
    std::optional<double> m_speed;
    double m_done = 0;
    Clock::duration m_elapsed{};
};

// What a pace report says: reading speed (x) and seconds left, each when known.
struct RipPaceReport {
    std::optional<double> readSpeed;
    std::optional<std::chrono::seconds> timeLeft;
};

// "Reading speed: 7.9×" ("12×" from ten on), "Reading speed: –" while unknown.
QString readSpeedText(std::optional<double> speed);
// "Time left: 3:07", "Time left: 1:02:09", "Time left: –" while unknown.
QString timeLeftText(std::optional<std::chrono::seconds> left);

} // namespace ripper
