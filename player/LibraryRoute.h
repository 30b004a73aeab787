#pragma once

// LibraryRoute: what the three routes of the sound library share: a channel handle, pause,
// resume and stop through the library's channel calls, and byte positions turned into
// milliseconds. StreamRoute, WmaRoute and MusicRoute add how their channel is played, measured,
// sought and freed.
//
// Threads: user-interface thread (see PlaybackRoute.h).

#include "player/BassLibrary.h"
#include "player/PlaybackRoute.h"

class LibraryRoute : public PlaybackRoute {
public:
    std::uint32_t channel() const override { return m_channel; }
    void pause() override;
    void resume() override;
    void stop() override;
    void rewind() override { seek(0); }
    void stopForExit(bool playing) override;

protected:
    LibraryRoute(const BassCalls& bass, std::uint32_t channel) : m_bass(bass), m_channel(channel) {}
    // Seconds of the channel's bytes, times 1000 and rounded; a negative count is 0.
    std::uint32_t msOfBytes(std::int64_t bytes) const;
    std::int64_t bytesOfMs(std::uint32_t ms) const;

    const BassCalls& m_bass;
    std::uint32_t m_channel;
};
