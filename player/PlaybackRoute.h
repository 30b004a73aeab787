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
//
// Threads: every call on the user-interface thread.
//
//   std::unique_ptr<PlaybackRoute> route = StreamRoute::open(bass, path);
//   route->start([&](bool started) { if (started) route->setEndNotice(&endProc, &window); });

#include "player/PlayerTypes.h"
#include "sound/Bass.h"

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
    // The output emulator's notices (stream opened, output started, end of file).
    virtual void pluginNotice(unsigned /*message*/, intptr_t /*wParam*/, intptr_t /*lParam*/) {}
};
