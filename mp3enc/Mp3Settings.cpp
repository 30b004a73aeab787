/*
 * Turns the option texts into an MP3 configuration record. Each text is parsed to a number or a
 * name and matched against the values the encoder accepts, and any other text falls back to a
 * default.
 */
#include "mp3enc/Mp3Settings.h"

#include <QRegularExpression>

#include <array>
#include <cstring>

namespace mp3enc {
namespace {

// The leading number of "44100Hz" or "128kb/s"; 0 when there is none.
int leadingNumber(const QString& text)
{
    // Anchored at the start: "128kb/s" gives 128, " 44100Hz" gives 44100, "abc" gives 0, which no
    // table holds.
    static const QRegularExpression number(QStringLiteral("^\\s*(\\d+)"));
    const auto match = number.match(text);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

DWORD sampleRateOf(const QString& text)
{
    const int rate = leadingNumber(text);
    // Only MPEG-1 rates pass; "22050Hz" falls back to 44100.
    return rate == 32000 || rate == 44100 || rate == 48000 ? DWORD(rate) : 44100;
}

WORD bitrateOf(const QString& text)
{
    // The MPEG-1 table suits every rate sampleRateOf returns, so beInitStream's bitrate check
    // passes.
    constexpr std::array<int, 14> rates{32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
    const int kbps = leadingNumber(text);
    for (int r : rates)
        if (r == kbps)
            return WORD(kbps);
    return 128;
}

BYTE modeOf(const QString& text)
{
    // Case and surrounding spaces don't count; "JSTEREO" or any unknown name becomes stereo.
    const QString name = text.trimmed().toUpper();
    if (name == QLatin1String("MONO"))
        return BE_MP3_MODE_MONO;
    if (name == QLatin1String("DUALCHANNEL"))
        return BE_MP3_MODE_DUALCHANNEL;
    return BE_MP3_MODE_STEREO;
}

} // namespace

BE_CONFIG configFor(const Mp3Settings& settings)
{
    BE_CONFIG config;
    // Zero-filling leaves the input rate and channel fields at 0, so the input is taken to match
    // the stream.
    std::memset(&config, 0, sizeof config);
    config.dwConfig = BE_CONFIG_MP3;
    config.format.mp3.dwSampleRate = sampleRateOf(settings.sampleRate);
    config.format.mp3.byMode = modeOf(settings.channel);
    config.format.mp3.wBitrate = bitrateOf(settings.bitrate);
    config.format.mp3.bPrivate = settings.privateBit;
    config.format.mp3.bCRC = settings.crc;
    config.format.mp3.bCopyright = settings.copyright;
    config.format.mp3.bOriginal = settings.original;
    return config;
}

} // namespace mp3enc
