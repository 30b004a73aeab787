#pragma once

// StreamRoute: a file stream of the sound library (WAV, MP3, Ogg Vorbis).
// Threads: user-interface thread (see PlaybackRoute.h).

#include "player/LibraryRoute.h"

#include <QString>
#include <memory>

class StreamRoute : public LibraryRoute {
public:
    // The library's stream of the file, or nullptr when it cannot open it.
    static std::unique_ptr<StreamRoute> open(const BassCalls& bass, const QString& path);

    TChannelKind kind() const override { return TChannelKind::ChannelStream; }
    void start(Done done) override;
    void setEndNotice(SYNCPROC* proc, void* user) override;
    void seek(std::uint32_t ms) override;
    void release() override;
    std::uint32_t length() override;
    std::uint32_t position(bool ready) override;

private:
    using LibraryRoute::LibraryRoute;
};
