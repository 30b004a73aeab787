/*
 * Builds CRC32s of a track's audio in fixed windows of COMPARE_WINDOW_FRAMES frames as the bytes
 * arrive, and combines them into a CRC of the whole track in the same pass. Two such readings are
 * compared window by window. The windows that differ can be read again through a caller's
 * callback, and the windows still left unconfirmed are turned into a verdict listing positions as
 * minutes, seconds and frames.
 */
#include "ripper/CopyComparison.h"

#include "cdaudio/AudioCrc.h"
#include "cdaudio/CdAudio.h"

#include <QStringList>

#include <algorithm>

namespace ripper {

namespace {

constexpr std::size_t WINDOW_BYTES = std::size_t(COMPARE_WINDOW_FRAMES) * CD_FRAME_BYTES;
constexpr std::size_t LISTED_POSITIONS = 10;

} // namespace

void WindowCrcs::add(const std::uint8_t* audio, std::size_t bytes)
{
    while (bytes > 0) {
        // A piece never runs past the end of the current window, so input that straddles a
        // boundary is split and the remainder starts the next window.
        const std::size_t piece = std::min(bytes, WINDOW_BYTES - m_inCurrent);
        m_current = cdaudio::crc32Update(m_current, audio, piece);
        m_inCurrent += piece;
        audio += piece;
        bytes -= piece;
        if (m_inCurrent == WINDOW_BYTES) {
            m_done.push_back(m_current);
            // The finished window is appended to the whole-track CRC with its length, so whole()
            // never has to see the bytes again.
            m_wholeDone = cdaudio::crc32Combine(m_wholeDone, m_current, WINDOW_BYTES);
            m_current = 0;
            m_inCurrent = 0;
        }
    }
}

std::uint32_t WindowCrcs::whole() const
{
    // A partial last window is combined with its own length, m_inCurrent, not with WINDOW_BYTES.
    return m_inCurrent > 0 ? cdaudio::crc32Combine(m_wholeDone, m_current, m_inCurrent) : m_wholeDone;
}

std::vector<std::uint32_t> WindowCrcs::windows() const
{
    std::vector<std::uint32_t> all = m_done;
    if (m_inCurrent > 0)
        all.push_back(m_current);
    return all;
}

std::vector<std::size_t> disagreeingWindows(const WindowCrcs& test, const WindowCrcs& copy)
{
    const std::vector<std::uint32_t> a = test.windows(), b = copy.windows();
    std::vector<std::size_t> differ;
    // The loop runs to the longer list, and any index the shorter list lacks counts as a
    // disagreement. For example, with 4 and 6 windows, windows 4 and 5 are reported even when 0 to
    // 3 agree.
    for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i)
        if (i >= a.size() || i >= b.size() || a[i] != b[i])
            differ.push_back(i);
    return differ;
}

std::vector<std::size_t> unconfirmedWindows(const WindowCrcs& copy, const std::vector<std::size_t>& suspicious,
                                            const std::function<std::optional<std::uint32_t>(std::size_t window)>& readAgain)
{
    const std::vector<std::uint32_t> copied = copy.windows();
    std::vector<std::size_t> left;
    for (std::size_t w : suspicious) {
        bool confirmed = false;
        // A window the copy never reached (w >= copied.size()) gets no rereads and stays
        // unconfirmed. Otherwise the rereads stop at the first one that matches.
        for (int attempt = 0; attempt < REREAD_LIMIT && !confirmed && w < copied.size(); ++attempt)
            confirmed = readAgain(w) == std::optional<std::uint32_t>(copied[w]);
        if (!confirmed)
            left.push_back(w);
    }
    return left;
}

QString copyVerdict(const std::vector<std::size_t>& suspiciousWindows)
{
    if (suspiciousWindows.empty())
        return QStringLiteral("Copy OK");
    QStringList positions;
    for (std::size_t i = 0; i < std::min(suspiciousWindows.size(), LISTED_POSITIONS); ++i) {
        // A window index becomes its first frame. At 75 frames per second, window 4 is frame 100,
        // which is shown as 0:01.25.
        const std::uint64_t frame = std::uint64_t(suspiciousWindows[i]) * COMPARE_WINDOW_FRAMES;
        const std::uint64_t seconds = frame / CD_FRAMES_PER_SECOND;
        positions << QString::asprintf("%llu:%02llu.%02llu", static_cast<unsigned long long>(seconds / 60),
                                       static_cast<unsigned long long>(seconds % 60),
                                       static_cast<unsigned long long>(frame % CD_FRAMES_PER_SECOND));
    }
    QString text = QStringLiteral("Suspicious positions: ") + positions.join(QStringLiteral(", "));
    // With 13 suspicious windows, the first ten are listed and then " and 3 more".
    if (suspiciousWindows.size() > LISTED_POSITIONS)
        text += QStringLiteral(" and %1 more").arg(suspiciousWindows.size() - LISTED_POSITIONS);
    return text;
}

} // namespace ripper
