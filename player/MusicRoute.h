#pragma once

// MusicRoute: tracker music of the sound library. It cannot be sought (a seek does nothing)
// and plays at the library's music volume.
// Threads: user-interface thread (see PlaybackRoute.h).

#include "player/LibraryRoute.h"

#include <QString>
#include <memory>

class MusicRoute : public LibraryRoute {
public:
    // The library's music of the file, or nullptr when it cannot load it.
    static std::unique_ptr<MusicRoute> open(const BassCalls& bass, const QString& path);

    TChannelKind kind() const override { return TChannelKind::ChannelMusic; }
    void start(Done done) override;
    void setEndNotice(SYNCPROC* proc, void* user) override;
    void seek(std::uint32_t) override {}
    void release() override;
    std::uint32_t length() override;
    std::uint32_t position(bool ready) override;
    bool usesMusicVolume() const override { return true; }

private:
    using LibraryRoute::LibraryRoute;
};
