/*
 * Routes SDL audio to a file by setting environment variables: the disk driver, the file inside a
 * temporary folder, and whether to keep real-time pace. The destructor switches to the dummy
 * driver. samples() decodes the file as 16-bit little-endian stereo frames.
 */
#include "support/DiskSpeaker.h"

#include <QFile>
#include <QtEndian>

#include <cstdlib>

namespace testsupport {

DiskSpeaker::DiskSpeaker(bool realTime)
{
    // Set before any device is opened, since the variables are read when a device opens.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", QFile::encodeName(m_dir.filePath("speaker.raw")).constData(), 1);
    if (realTime)
        unsetenv("SDL_DISKAUDIODELAY");
    else
        setenv("SDL_DISKAUDIODELAY", "0", 1);
}

DiskSpeaker::~DiskSpeaker()
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    unsetenv("SDL_DISKAUDIOFILE");
    unsetenv("SDL_DISKAUDIODELAY");
}

StereoSamples DiskSpeaker::samples() const
{
    QFile file(m_dir.filePath("speaker.raw"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    // Whole 4-byte frames only: 10 bytes give 2 frames, so 4 samples, and the 2 leftover bytes are
    // dropped.
    StereoSamples out(std::size_t(bytes.size()) / 4 * 2);
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = qFromLittleEndian<qint16>(bytes.constData() + 2 * i);
    return out;
}

StereoSamples DiskSpeaker::withoutSilentFrames(const StereoSamples& samples)
{
    StereoSamples out;
    out.reserve(samples.size());
    // i + 1 < size skips a lone trailing sample.
    for (std::size_t i = 0; i + 1 < samples.size(); i += 2)
        if (samples[i] != 0 || samples[i + 1] != 0) {
            out.push_back(samples[i]);
            out.push_back(samples[i + 1]);
        }
    return out;
}

} // namespace testsupport
