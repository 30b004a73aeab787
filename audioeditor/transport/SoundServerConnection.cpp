/*
 * Talks to the sound server through libpulse, using a private main loop that turns only inside
 * these calls. Each request starts an operation whose callback writes into a variable on the
 * caller's stack. finish() then runs the loop until that operation is done, fails or passes
 * kWaitMs. A failure or timeout marks the connection dead, and every later request returns at
 * once.
 */
#include "audioeditor/transport/SoundServerConnection.h"

#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/introspect.h>
#include <pulse/mainloop.h>
#include <pulse/operation.h>

#include <chrono>
#include <functional>

namespace audioeditor {

namespace {

using Clock = std::chrono::steady_clock;

// One pass of the private main loop that waits at most until `deadline`; false when the loop
// cannot run any more.
bool runOnce(pa_mainloop* loop, Clock::time_point deadline)
{
    // pa_mainloop_prepare takes microseconds. A deadline already passed gives 0, so the poll does
    // not block.
    const auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now()).count();
    if (pa_mainloop_prepare(loop, int(std::max<long long>(0, left))) < 0)
        return false;
    if (pa_mainloop_poll(loop) < 0)
        return false;
    return pa_mainloop_dispatch(loop) >= 0;
}

ServerNode nodeOf(const pa_source_info& info)
{
    ServerNode node;
    node.name = info.name != nullptr ? info.name : "";
    // The description falls back to the name when the server gives none.
    node.description = QString::fromUtf8(info.description != nullptr ? info.description : info.name);
    node.volume = info.volume;
    node.channelMap = info.channel_map;
    // A source is a monitor when it belongs to a sink; other sources carry PA_INVALID_INDEX in
    // this field.
    node.monitor = info.monitor_of_sink != PA_INVALID_INDEX;
    return node;
}

ServerNode nodeOf(const pa_sink_info& info)
{
    ServerNode node;
    node.name = info.name != nullptr ? info.name : "";
    node.description = QString::fromUtf8(info.description != nullptr ? info.description : info.name);
    node.volume = info.volume;
    node.channelMap = info.channel_map;
    return node;
}

// What a listing request collects, handed to libpulse's callbacks as their user data.
struct Listing {
    std::vector<ServerNode> nodes;
    bool failed = false;
};

template <typename Info>
void collect(pa_context*, const Info* info, int eol, void* user)
{
    auto* listing = static_cast<Listing*>(user);
    // libpulse calls once per entry with eol 0. At the end of the list it calls with a positive
    // eol, or with a negative eol on error.
    if (eol < 0)
        listing->failed = true;
    else if (eol == 0 && info != nullptr)
        listing->nodes.push_back(nodeOf(*info));
}

void noteSuccess(pa_context*, int success, void* user)
{
    *static_cast<bool*>(user) = success != 0;
}

void noteServer(pa_context*, const pa_server_info* info, void* user)
{
    auto* names = static_cast<std::pair<std::string, std::string>*>(user);
    // Null info leaves both names empty.
    if (info == nullptr)
        return;
    names->first = info->default_source_name != nullptr ? info->default_source_name : "";
    names->second = info->default_sink_name != nullptr ? info->default_sink_name : "";
}

} // namespace

SoundServerConnection::SoundServerConnection() = default;

std::unique_ptr<SoundServerConnection> SoundServerConnection::open(QString* error)
{
    // The constructor is private, so open() is the only way in. When connect() fails, the
    // destructor of the dropped connection frees whatever it had made.
    std::unique_ptr<SoundServerConnection> connection(new SoundServerConnection);
    if (!connection->connect(error))
        return nullptr;
    return connection;
}

bool SoundServerConnection::connect(QString* error)
{
    m_loop = pa_mainloop_new();
    if (m_loop == nullptr) {
        *error = QStringLiteral("The sound server's client cannot start.");
        return false;
    }
    m_context = pa_context_new(pa_mainloop_get_api(m_loop), "Orvane Audio Editor");
    if (m_context == nullptr) {
        *error = QStringLiteral("The sound server's client cannot start.");
        return false;
    }
    // With PA_CONTEXT_NOAUTOSPAWN, a missing server makes connecting fail instead of starting one.
    // The handshake is driven by the loop below.
    if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        *error = QStringLiteral("No sound server: %1").arg(QString::fromUtf8(pa_strerror(pa_context_errno(m_context))));
        return false;
    }
    const auto deadline = Clock::now() + std::chrono::milliseconds(kWaitMs);
    for (;;) {
        const pa_context_state_t state = pa_context_get_state(m_context);
        if (state == PA_CONTEXT_READY)
            break;
        // Failed or terminated states end the wait with libpulse's own error text.
        if (!PA_CONTEXT_IS_GOOD(state)) {
            *error = QStringLiteral("No sound server: %1").arg(QString::fromUtf8(pa_strerror(pa_context_errno(m_context))));
            return false;
        }
        if (Clock::now() >= deadline || !runOnce(m_loop, deadline)) {
            *error = QStringLiteral("The sound server does not answer.");
            return false;
        }
    }
    m_alive = true;
    return true;
}

SoundServerConnection::~SoundServerConnection()
{
    if (m_context != nullptr) {
        // The context is disconnected before its reference is dropped, and the loop is freed only
        // after the context that uses it.
        pa_context_disconnect(m_context);
        pa_context_unref(m_context);
    }
    if (m_loop != nullptr)
        pa_mainloop_free(m_loop);
}

bool SoundServerConnection::finish(pa_operation* op)
{
    // A null operation means libpulse could not send the request, which counts as a dead
    // connection.
    if (op == nullptr) {
        m_alive = false;
        return false;
    }
    const auto deadline = Clock::now() + std::chrono::milliseconds(kWaitMs);
    while (pa_operation_get_state(op) == PA_OPERATION_RUNNING) {
        if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(m_context)) || Clock::now() >= deadline
            || !runOnce(m_loop, deadline)) {
            // Cancelling ensures the callback is not called any more, so it cannot write into the
            // caller's variables after this returns.
            pa_operation_cancel(op);
            break;
        }
    }
    const bool done = pa_operation_get_state(op) == PA_OPERATION_DONE;
    pa_operation_unref(op);
    if (!done)
        m_alive = false;
    return done;
}

std::optional<std::string> SoundServerConnection::defaultNode(ServerNode::Kind kind)
{
    if (!m_alive)
        return std::nullopt;
    std::pair<std::string, std::string> names;
    if (!finish(pa_context_get_server_info(m_context, &noteServer, &names)))
        return std::nullopt;
    // noteServer puts the default source in first and the default sink in second.
    return kind == ServerNode::Source ? names.first : names.second;
}

std::optional<std::vector<ServerNode>> SoundServerConnection::nodes(ServerNode::Kind kind)
{
    if (!m_alive)
        return std::nullopt;
    Listing listing;
    pa_operation* op = kind == ServerNode::Source
                           ? pa_context_get_source_info_list(m_context, &collect<pa_source_info>, &listing)
                           : pa_context_get_sink_info_list(m_context, &collect<pa_sink_info>, &listing);
    // A listing fails when the operation does not finish, or when libpulse reports an error
    // partway through the list.
    if (!finish(op) || listing.failed)
        return std::nullopt;
    return listing.nodes;
}

std::optional<ServerNode> SoundServerConnection::node(ServerNode::Kind kind, const std::string& name)
{
    if (!m_alive)
        return std::nullopt;
    Listing listing;
    pa_operation* op =
        kind == ServerNode::Source
            ? pa_context_get_source_info_by_name(m_context, name.c_str(), &collect<pa_source_info>, &listing)
            : pa_context_get_sink_info_by_name(m_context, name.c_str(), &collect<pa_sink_info>, &listing);
    // An entry that never arrived, for whatever reason, gives no node.
    if (!finish(op) || listing.nodes.empty())
        return std::nullopt;
    return listing.nodes.front();
}

bool SoundServerConnection::setVolume(ServerNode::Kind kind, const std::string& name, const pa_cvolume& volume)
{
    if (!m_alive)
        return false;
    bool success = false;
    pa_operation* op =
        kind == ServerNode::Source
            ? pa_context_set_source_volume_by_name(m_context, name.c_str(), &volume, &noteSuccess, &success)
            : pa_context_set_sink_volume_by_name(m_context, name.c_str(), &volume, &noteSuccess, &success);
    // Both the finished operation and the server's own success flag are needed. A refusal by the
    // server leaves the connection alive.
    return finish(op) && success;
}

bool SoundServerConnection::setDefaultSource(const std::string& name)
{
    if (!m_alive)
        return false;
    bool success = false;
    return finish(pa_context_set_default_source(m_context, name.c_str(), &noteSuccess, &success)) && success;
}

} // namespace audioeditor
