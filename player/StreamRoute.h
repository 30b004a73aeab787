#pragma once

// StreamRoute: a file stream of the sound library (WAV, MP3, Ogg Vorbis).
//
// It can join the next file to the end of its stream (queueFollowing): the library then plays
// both as one stream whose bytes run on across the join. The route keeps the byte range of the
// file the listener is hearing (its part) and answers length, position and seeks within it, so
// to its engine each joined file looks like one opened the usual way. A part is left for the
// joined one only when passJoin() sees the heard position past the join.
//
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

    bool joinsFollowing() const override { return true; }
    bool queueFollowing(const QString& path, SYNCPROC* proc, void* user) override;
    bool joinQueued() const override { return m_joinAt >= 0; }
    bool passJoin() override;

private:
    using LibraryRoute::LibraryRoute;

    // The part's end: the queued join, else the stream's end.
    std::int64_t partEnd() const;

    std::int64_t m_partStart = 0;  // byte of the stream where the heard file begins
    std::int64_t m_joinAt = -1;    // byte where the queued file begins; -1 while none is queued
};
