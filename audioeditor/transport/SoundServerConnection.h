#pragma once

// SoundServerConnection: a client of the PulseAudio-protocol sound server (PulseAudio itself,
// or PipeWire's pulse server) that reads and sets the volumes of its sources and sinks, and
// its default source. Every wait is bounded: connecting, and each request, gives up after
// kWaitMs, so a server that is gone or stuck costs at most that once.
//
//   QString why;
//   if (auto server = SoundServerConnection::open(&why))
//       for (const ServerNode& source : server->nodes(ServerNode::Source).value_or({})) ...
//
// - open() returns null (and says why) when no server answers in time; a server is never
//   started for us (no autospawn). The server is the one libpulse finds: PULSE_SERVER, the
//   client configuration, or the user's runtime folder.
// - Once the connection fails or a request times out, alive() is false and every further
//   request fails at once (empty result or false); nothing is retried behind the caller's back.
// - Owner thread only: the main loop is private and runs only inside these calls, on the
//   calling thread, so libpulse never calls back at any other time or on any other thread.

#include <QString>

#include <pulse/channelmap.h>
#include <pulse/volume.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

struct pa_context;
struct pa_mainloop;
struct pa_operation;

namespace audioeditor {

// A source (something to record from) or a sink (something to play to) of the server.
struct ServerNode {
    enum Kind { Source, Sink };
    std::string name;    // the server's key for it
    QString description; // what people (and SDL's device list) call it
    pa_cvolume volume{};
    pa_channel_map channelMap{};
    bool monitor = false; // a source that only repeats what a sink plays
};

class SoundServerConnection {
public:
    static constexpr int kWaitMs = 1000;

    static std::unique_ptr<SoundServerConnection> open(QString* error);
    ~SoundServerConnection();
    SoundServerConnection(const SoundServerConnection&) = delete;
    SoundServerConnection& operator=(const SoundServerConnection&) = delete;

    bool alive() const { return m_alive; }

    // The name of the default source or sink.
    std::optional<std::string> defaultNode(ServerNode::Kind kind);
    std::optional<std::vector<ServerNode>> nodes(ServerNode::Kind kind);
    std::optional<ServerNode> node(ServerNode::Kind kind, const std::string& name);
    bool setVolume(ServerNode::Kind kind, const std::string& name, const pa_cvolume& volume);
    bool setDefaultSource(const std::string& name);

private:
    SoundServerConnection();
    // Runs the main loop until `op` completes; false (and the connection dead) when it fails
    // or takes longer than kWaitMs.
    bool finish(pa_operation* op);
    bool connect(QString* error);

    pa_mainloop* m_loop = nullptr;
    pa_context* m_context = nullptr;
    bool m_alive = false;
};

} // namespace audioeditor
