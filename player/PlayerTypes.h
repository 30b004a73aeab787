#pragma once

// The player engine's records and enumerations: what it knows of a file (TStreamInfo), how the
// file is played (TChannelKind, TSupportedBy), the player state, the effect bits and the
// spectrum band values (TBandOut). Plain values, shared by the engine and the window.

#include <QString>

#include <array>
#include <cstdint>

struct TStreamInfo {
    QString FileName;  // without its folder
    std::uint32_t FileSize = 0;
    std::uint32_t SampleRate = 0;
    std::uint32_t BitRate = 0;   // kbit/s
    std::uint32_t Duration = 0;  // ms
    std::uint16_t Channels = 0;
    QString Title;
    QString Artist;
    QString Album;
    QString Year;
    QString Genre;
    std::uint8_t GenreID = 0;
    std::uint8_t Track = 0;
    QString Comment;
};

enum class TChannelKind : std::uint8_t { ChannelNone, ChannelStream, ChannelWMA, ChannelMusic, ChannelPlugin };
enum class TPlayerState : std::uint8_t { Standby, Ready, Stopped, Playing, Paused };
enum class TSupportedBy : std::uint8_t { SupportBoth, SupportBASS, SupportPlugin, SupportNone };

enum EffectBits : std::uint8_t { EffectFlanger = 1, EffectEqualizer = 2, EffectEcho = 4, EffectReverb = 8 };

constexpr int SpectrumBandCount = 25;
using TBandOut = std::array<std::uint16_t, SpectrumBandCount>;
