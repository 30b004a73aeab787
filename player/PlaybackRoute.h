#pragma once

// PlaybackRoute: how the engine plays the one open file. Each route is a class of its own: a
// stream, a WMA stream or tracker music of the sound library (LibraryRoute and its three
// kinds), or a Winamp input plug-in (PluginRoute). The engine keeps the player state and asks
// its route to carry out each step; no code outside a route asks which kind it is.
//
// - start() reports its result once through `done`: at once for a library channel, later (a
//   queued continuation) for a plug-in, whose output must first get going. A route that is
//   destroyed first never calls it.
// - release() gives up what the open file holds (frees the channel or stops the plug-in) and
//   drops every pending wait; the engine calls it before it opens another file. A released
//   route stays harmless until it is destroyed, which touches no library.
// - channel() is the library channel the effects and the spectrum attach to; 0 while there is
//   none (a plug-in whose output has not opened yet, or was stopped).
// - Gapless joins (a library stream only; every other route answers false): queueFollowing()
//   joins the next file to the end of the playing one when the library can (same rate and
//   channel count), so it follows sample for sample; `proc` is called with `user` when its
//   first sample has been decoded. From then on length(), position() and seek() keep meaning
//   the current file until passJoin() sees the join heard; then they mean the joined file.
//
// Threads: every call on the user-interface thread.
//
//   std::unique_ptr<PlaybackRoute> route = StreamRoute::open(bass, path);
//   route->start([&](bool started) { if (started) route->setEndNotice(&endProc, &window); });

#include "player/PlayerTypes.h"
#include "sound/Bass.h"

#include <QString>

#include <cstdint>
#include <functional>

class PlaybackRoute {
public:
    using Done = std::function<void(bool started)>;

    virtual ~PlaybackRoute() = default;

    virtual TChannelKind kind() const = 0;
    virtual std::uint32_t channel() const = 0;

    virtual void start(Done done) = 0;
    // The end-of-channel notice (the plug-in reports its end itself and sets none).
    virtual void setEndNotice(SYNCPROC* proc, void* user) = 0;
    virtual void pause() = 0;
    virtual void resume() = 0;
    virtual void stop() = 0;
    // Before a stopped file plays again: back to its beginning where the route can seek.
    virtual void rewind() = 0;
    virtual void seek(std::uint32_t ms) = 0;
    virtual void release() = 0;
    // At the engine's end: whatever still sounds stops (the library is freed right after).
    virtual void stopForExit(bool playing) = 0;

    virtual std::uint32_t length() = 0;
    // `ready`: the file has not been started since it was opened.
    virtual std::uint32_t position(bool ready) = 0;

    // A plug-in start or seek is awaited; Play, Restart and seeks wait for it to end.
    virtual bool busy() const { return false; }
    // The sound is flowing, so the spectrum can follow it from a start or a resume.
    virtual bool hasOutput() const { return true; }
    // The route plays at the library's music volume rather than its stream volume.
    virtual bool usesMusicVolume() const { return false; }
    // The library's end-of-channel notice for `ended` belongs to this route's channel.
    virtual bool owns(std::uint32_t ended) const { return ended != 0 && ended == channel(); }
    // The route can join files (the engine then asks for the next one near the end).
    virtual bool joinsFollowing() const { return false; }
    // Joins `path` to the end of the current file; false when it cannot (then it plays the
    // usual way once the current file has ended).
    virtual bool queueFollowing(const QString& /*path*/, SYNCPROC* /*proc*/, void* /*user*/) { return false; }
    virtual bool joinQueued() const { return false; }
    // True once, when the playback has reached the joined file: its own times begin.
    virtual bool passJoin() { return false; }
    // The output emulator's notices (stream opened, output started, end of file).
    virtual void pluginNotice(unsigned /*message*/, intptr_t /*wParam*/, intptr_t /*lParam*/) {}
};
