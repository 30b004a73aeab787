/*
 * Forwards channel controls to the library and converts between byte positions and milliseconds.
 */
#include "player/LibraryRoute.h"

#include <cmath>

void LibraryRoute::pause()
{
    m_bass.BASS_ChannelPause(m_channel);
}

void LibraryRoute::resume()
{
    m_bass.BASS_ChannelResume(m_channel);
}

void LibraryRoute::stop()
{
    m_bass.BASS_ChannelStop(m_channel);
}

void LibraryRoute::stopForExit(bool playing)
{
    if (playing)
        stop();
}

std::uint32_t LibraryRoute::msOfBytes(std::int64_t bytes) const
{
    // A negative byte count is asked for as 0.
    const double seconds = double(m_bass.BASS_ChannelBytes2Seconds(m_channel, bytes < 0 ? 0 : bytes));
    // Non-positive seconds give 0; 1.2345 s becomes 1234.5 ms and rounds to 1235.
    return seconds > 0 ? std::uint32_t(std::llround(seconds * 1000.0)) : 0;
}

std::int64_t LibraryRoute::bytesOfMs(std::uint32_t ms) const
{
    return m_bass.BASS_ChannelSeconds2Bytes(m_channel, float(ms) / 1000.0f);
}
