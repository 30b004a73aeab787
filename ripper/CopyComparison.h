#pragma once

// Test and copy: a track is read twice, and the two readings are compared window by window
// (CRC32 of every 25 frames, a third of a second), so a disagreement is reported where it
// happened rather than as one bad checksum for the whole track. Windows that disagree are read
// again, up to a limit; a window a further reading confirms as copied is taken as sound.
//
// Plain data: any thread.
//
//   ripper::WindowCrcs test, copy;
//   ... test.add(audio, bytes) for the first reading, copy.add(...) for the second ...
//   const std::vector<std::size_t> suspicious = ripper::disagreeingWindows(test, copy);

#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace ripper {

constexpr std::uint32_t COMPARE_WINDOW_FRAMES = 25;
// Further readings of a window before it is left suspicious.
constexpr int REREAD_LIMIT = 3;

class WindowCrcs {
public:
    // The next bytes of the track's audio, in order, in pieces of any length.
    void add(const std::uint8_t* audio, std::size_t bytes);
    // The CRC of every window, the last one possibly shorter.
    std::vector<std::uint32_t> windows() const;
    // The CRC of everything added, put together from the windows' (one pass over the bytes).
    std::uint32_t whole() const;

private:
    std::vector<std::uint32_t> m_done;
    std::uint32_t m_current = 0;
    std::size_t m_inCurrent = 0;
    std::uint32_t m_wholeDone = 0; // of the windows in m_done

};

// The windows whose CRCs differ (a reading cut short differs in every window it lacks).
std::vector<std::size_t> disagreeingWindows(const WindowCrcs& test, const WindowCrcs& copy);

// The windows of `suspicious` that no further reading confirms as copied: each is read again
// (`readAgain` gives the window's CRC, nothing when it cannot be read) up to REREAD_LIMIT times.
std::vector<std::size_t> unconfirmedWindows(const WindowCrcs& copy, const std::vector<std::size_t>& suspicious,
                                            const std::function<std::optional<std::uint32_t>(std::size_t window)>& readAgain);

// "Copy OK" when nothing stayed suspicious; otherwise "Suspicious positions: 0:01.25, 2:13.50"
// (minutes:seconds.frames from the track's start), at most ten positions and then a count.
QString copyVerdict(const std::vector<std::size_t>& suspiciousWindows);

} // namespace ripper
