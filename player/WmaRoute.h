#pragma once

// WmaRoute: a WMA stream of the library's WMA add-on. Pause, resume, stop and the byte
// conversions go to the main library, which mixes the add-on's streams.
// Threads: user-interface thread (see PlaybackRoute.h).

#include "player/LibraryRoute.h"

#include <QString>
#include <memory>

class WmaRoute : public LibraryRoute {
public:
    // The add-on's stream of the file, or nullptr when it cannot open it.
    static std::unique_ptr<WmaRoute> open(const BassCalls& bass, const BassWmaCalls& wma, const QString& path);

    TChannelKind kind() const override { return TChannelKind::ChannelWMA; }
    void start(Done done) override;
    void setEndNotice(SYNCPROC* proc, void* user) override;
    void seek(std::uint32_t ms) override;
    void release() override;
    std::uint32_t length() override;
    std::uint32_t position(bool ready) override;

private:
    WmaRoute(const BassCalls& bass, const BassWmaCalls& wma, std::uint32_t channel)
        : LibraryRoute(bass, channel), m_wma(wma) {}

    const BassWmaCalls& m_wma;
};
