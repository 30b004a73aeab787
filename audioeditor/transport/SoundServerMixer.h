#pragma once

// SoundServerMixer: a device's mixer whose lines are the sound server's (see MixerLines for the
// calls). For a capture device the lines are its sources: the one SDL's device names, when
// the device maps to one, otherwise every source that is not a monitor; Selected means the
// line is the server's default source, and setting it makes the line the default. For a
// playback device the one line is its sink (the default sink when the device maps to none).
// Volume (0–65535, 65535 being the server's 100 %) and Balance (0–100) read and set the
// server's volume of the current line, so they are heard wherever the server's sound goes.
//
//   auto mixer = SoundServerMixer::connect(/*capture*/ true, device.Name());
//   if (mixer) { mixer->Select(1); mixer->setVolume(32768); }
//
// - connect() returns null when no server answers (about a second at most) or it has no
//   line for the device; the device then keeps its software line.
// - A server that goes away or stops answering costs at most one bounded wait; from then on
//   the lines keep their names, readings give the last known levels and settings do nothing.
// - levels() stay at full volume, centred: the server applies the levels, not our mix.
// - Owner thread only (see SoundServerConnection).

#include "audioeditor/transport/MixerLines.h"
#include "audioeditor/transport/SoundServerConnection.h"

#include <memory>
#include <vector>

namespace audioeditor {

class SoundServerMixer : public MixerLines {
public:
    static std::unique_ptr<SoundServerMixer> connect(bool capture, const QString& deviceName);

    int Count() const override { return int(m_lines.size()); }
    int Current() const override { return m_current; }
    bool Select(int line) override;
    QString Name() const override;
    bool Selected() const override;
    void setSelected(bool selected) override;
    int Volume() const override;
    void setVolume(int volume) override;
    int Balance() const override;
    void setBalance(int balance) override;

    std::shared_ptr<const MixerLevels> levels() const override { return m_fullLevels; }

    // Volume conversions between the control's 0–65535 and the server's scale: the control's
    // 65535 is the server's 100 %, other levels are the same number; above 100 % reads 65535.
    static int controlVolume(pa_volume_t volume);
    static pa_volume_t serverVolume(int volume);

private:
    SoundServerMixer(std::unique_ptr<SoundServerConnection> server, ServerNode::Kind kind,
                     std::vector<ServerNode> lines, int current);
    static int balanceOf(const ServerNode& line);
    // The current line as the server has it now (or as last known when it cannot say).
    const ServerNode& fresh() const;

    std::unique_ptr<SoundServerConnection> m_server;
    ServerNode::Kind m_kind;
    mutable std::vector<ServerNode> m_lines;
    int m_current;
    std::shared_ptr<const MixerLevels> m_fullLevels;
};

} // namespace audioeditor
