#include "audioeditor/transport/SoundServerMixer.h"

#include <algorithm>
#include <cmath>

namespace audioeditor {

std::unique_ptr<SoundServerMixer> SoundServerMixer::connect(bool capture, const QString& deviceName)
{
    QString why;
    std::unique_ptr<SoundServerConnection> server = SoundServerConnection::open(&why);
    if (!server)
        return nullptr;
    const ServerNode::Kind kind = capture ? ServerNode::Source : ServerNode::Sink;
    const std::vector<ServerNode> all = server->nodes(kind).value_or(std::vector<ServerNode>{});
    // SDL names the server's devices by their descriptions.
    std::vector<ServerNode> lines;
    for (const ServerNode& node : all)
        if (!deviceName.isEmpty() && node.description == deviceName)
            lines.push_back(node);
    if (lines.size() > 1)
        lines.resize(1);
    if (lines.empty()) {
        const std::string fallback = server->defaultNode(kind).value_or(std::string());
        for (const ServerNode& node : all) {
            if (capture ? !node.monitor : node.name == fallback)
                lines.push_back(node);
        }
    }
    if (lines.empty())
        return nullptr;
    // The line the window starts on: the default source when it is among the lines.
    int current = 1;
    if (capture) {
        const std::string chosen = server->defaultNode(kind).value_or(std::string());
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (lines[i].name == chosen)
                current = int(i) + 1;
    }
    return std::unique_ptr<SoundServerMixer>(new SoundServerMixer(std::move(server), kind, std::move(lines), current));
}

SoundServerMixer::SoundServerMixer(std::unique_ptr<SoundServerConnection> server, ServerNode::Kind kind,
                                   std::vector<ServerNode> lines, int current)
    : m_server(std::move(server))
    , m_kind(kind)
    , m_lines(std::move(lines))
    , m_current(current)
    , m_fullLevels(std::make_shared<MixerLevels>())
{}

// The server's scale is the control's with its 100 % one step higher (65536): the same numbers,
// except that the control's top is the server's 100 %. So every level survives the way there and
// back, and nothing above 100 % is ever set.
int SoundServerMixer::controlVolume(pa_volume_t volume)
{
    return int(std::min<pa_volume_t>(volume, MixerLevels::kMaxVolume));
}

pa_volume_t SoundServerMixer::serverVolume(int volume)
{
    const int clamped = std::clamp(volume, 0, MixerLevels::kMaxVolume);
    return clamped == MixerLevels::kMaxVolume ? PA_VOLUME_NORM : pa_volume_t(clamped);
}

bool SoundServerMixer::Select(int line)
{
    if (line < 1 || line > Count())
        return false;
    m_current = line;
    return true;
}

QString SoundServerMixer::Name() const
{
    return m_lines[std::size_t(m_current - 1)].description;
}

const ServerNode& SoundServerMixer::fresh() const
{
    ServerNode& line = m_lines[std::size_t(m_current - 1)];
    if (std::optional<ServerNode> now = m_server->node(m_kind, line.name))
        line = *now;
    return line;
}

bool SoundServerMixer::Selected() const
{
    if (m_kind == ServerNode::Sink)
        return true;
    const std::optional<std::string> chosen = m_server->defaultNode(ServerNode::Source);
    // Without an answer, a single line is what records.
    return chosen ? *chosen == m_lines[std::size_t(m_current - 1)].name : Count() == 1;
}

void SoundServerMixer::setSelected(bool selected)
{
    if (selected && m_kind == ServerNode::Source)
        m_server->setDefaultSource(m_lines[std::size_t(m_current - 1)].name);
}

int SoundServerMixer::Volume() const
{
    return controlVolume(pa_cvolume_max(&fresh().volume));
}

void SoundServerMixer::setVolume(int volume)
{
    ServerNode line = fresh();
    // The window writes back what it just read (a track bar loaded from the line): leaving an
    // equal level alone keeps the server's finer value as it is.
    if (!pa_cvolume_valid(&line.volume) || controlVolume(pa_cvolume_max(&line.volume)) == std::clamp(volume, 0, MixerLevels::kMaxVolume))
        return;
    // Scaling keeps the channels' proportions, so the balance stays where it was.
    pa_cvolume_scale(&line.volume, serverVolume(volume));
    if (m_server->setVolume(m_kind, line.name, line.volume))
        m_lines[std::size_t(m_current - 1)].volume = line.volume;
}

int SoundServerMixer::balanceOf(const ServerNode& line)
{
    const float balance = pa_cvolume_get_balance(&line.volume, &line.channelMap);
    return std::clamp(int(std::lround(MixerLevels::kCentre + balance * MixerLevels::kCentre)), 0, 100);
}

int SoundServerMixer::Balance() const
{
    return balanceOf(fresh());
}

void SoundServerMixer::setBalance(int balance)
{
    ServerNode line = fresh();
    if (!pa_cvolume_valid(&line.volume) || !pa_channel_map_can_balance(&line.channelMap)
        || balanceOf(line) == std::clamp(balance, 0, 100))
        return;
    const float b = float(std::clamp(balance, 0, 100) - MixerLevels::kCentre) / MixerLevels::kCentre;
    pa_cvolume_set_balance(&line.volume, &line.channelMap, b);
    if (m_server->setVolume(m_kind, line.name, line.volume))
        m_lines[std::size_t(m_current - 1)].volume = line.volume;
}

} // namespace audioeditor
