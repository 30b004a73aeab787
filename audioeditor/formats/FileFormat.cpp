/*
 * Validates and stores the encoding settings used by saves and by opens of headerless files. Each
 * setter checks its arguments in turn; at the first refused value it records the reason through
 * refuse and returns false, leaving the stored group unchanged. When every check passes, the whole
 * group is replaced at once.
 */
#include "audioeditor/formats/FileFormat.h"

#include "audioeditor/formats/WmaProfiles.h"

#include <algorithm>
#include <iterator>

namespace audioeditor::formats {

namespace {

// Inclusive range: 1000 and 384000 pass, while 999 and 384001 fail.
bool plausibleRate(int rate) { return rate >= 1000 && rate <= 384000; }

} // namespace

// Only sets lastError. A later success does not clear it, so it is meaningful only after a false
// return.
bool FileFormat::refuse(const QString& why)
{
    m_lastError = why;
    return false;
}

bool FileFormat::ChooseWaveFormat(int sampleRate, int channels, int bits)
{
    // 0 skips the rate check, and channels may also be 0, since 0 means the document's own value.
    if (sampleRate != 0 && !plausibleRate(sampleRate))
        return refuse(QStringLiteral("%1 Hz is not a sample rate for a WAV file.").arg(sampleRate));
    if (channels < 0 || channels > 8)
        return refuse(QStringLiteral("A WAV file holds 1 to 8 channels here, not %1.").arg(channels));
    if (bits != 0 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return refuse(QStringLiteral("A WAV file holds 8, 16, 24 or 32-bit float samples, not %1-bit.").arg(bits));
    m_wave = {sampleRate, channels, bits};
    return true;
}

bool FileFormat::SetMp3Format(int sampleRate, int kbps, int channels)
{
    static constexpr int kMp3Rates[] = {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000};
    // The rate must be one of the listed values exactly; 44000, for instance, is refused.
    if (std::find(std::begin(kMp3Rates), std::end(kMp3Rates), sampleRate) == std::end(kMp3Rates))
        return refuse(QStringLiteral("MP3 files cannot have a sample rate of %1 Hz.").arg(sampleRate));
    if (kbps < 8 || kbps > 320)
        return refuse(QStringLiteral("MP3 files cannot have a bit rate of %1 kbps.").arg(kbps));
    if (channels != 1 && channels != 2)
        return refuse(QStringLiteral("MP3 files are mono or stereo."));
    m_mp3 = {sampleRate, kbps, channels};
    return true;
}

bool FileFormat::SetOggFormat(int sampleRate, int channels, int kbps, int, int, int)
{
    // Ogg caps the rate at 192000, below the general upper limit.
    if (!plausibleRate(sampleRate) || sampleRate > 192000)
        return refuse(QStringLiteral("Ogg Vorbis files cannot have a sample rate of %1 Hz.").arg(sampleRate));
    if (channels != 1 && channels != 2)
        return refuse(QStringLiteral("Ogg Vorbis files are written mono or stereo."));
    if (kbps < 0 || kbps > 500)
        return refuse(QStringLiteral("Ogg Vorbis files cannot have a bit rate of %1 kbps.").arg(kbps));
    m_ogg = {sampleRate, channels, kbps};
    return true;
}

bool FileFormat::SetWmaProfile(int number)
{
    WmaProfile profile;
    // The lookup only proves that the number exists; the profile itself is looked up again when
    // saving.
    if (!formats::wmaProfile(number, profile))
        return refuse(QStringLiteral("There is no WMA profile %1 (1 to %2).").arg(number).arg(kWmaProfileCount));
    m_wmaProfile = number;
    return true;
}

bool FileFormat::SetRawFormat(int compression, int sampleRate, int channels, int)
{
    // Codes 1 to 3 are cast directly to RawCompression below, whose values match them.
    if (compression < 1 || compression > 3)
        return refuse(QStringLiteral("Raw samples are 16-bit PCM (1), A-law (2) or mu-law (3)."));
    if (!plausibleRate(sampleRate))
        return refuse(QStringLiteral("%1 Hz is not a sample rate.").arg(sampleRate));
    if (channels != 1 && channels != 2)
        return refuse(QStringLiteral("Raw files are read mono or stereo."));
    m_raw = {RawCompression(compression), sampleRate, channels};
    return true;
}

bool FileFormat::SetVoxRate(int sampleRate)
{
    if (!plausibleRate(sampleRate))
        return refuse(QStringLiteral("%1 Hz is not a sample rate.").arg(sampleRate));
    m_voxRate = sampleRate;
    return true;
}

} // namespace audioeditor::formats
