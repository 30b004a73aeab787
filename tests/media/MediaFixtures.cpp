/*
 * ImageDrive writes a tone-pattern cue/bin image into its temporary folder and names it in
 * ORVANE_CD_IMAGES for its lifetime, and NoDrives clears that variable. Notices records the
 * player's ended and modeChanged signals, and waitFor polls a predicate while queued events run.
 * Both drive helpers call ForgetCDImages around each change to the variable.
 */
#include "MediaFixtures.h"

#include "cdaudio/CdAudio.h"
#include "tools/CdImageWriter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdlib>

namespace mediatest {

ImageDrive::ImageDrive(const std::vector<std::uint32_t>& trackFrames) : m_frames(trackFrames)
{
    std::string error;
    EXPECT_TRUE(cdimage::writeCueBinImage(cuePath(), trackFrames, cdimage::Pattern::Tone, &error)) << error;
    ForgetCDImages();
    setenv("ORVANE_CD_IMAGES", cuePath().c_str(), 1);
}

ImageDrive::~ImageDrive()
{
    unsetenv("ORVANE_CD_IMAGES");
    ForgetCDImages();
}

std::string ImageDrive::cuePath() const { return m_dir.filePath("disc.cue").toStdString(); }

testsupport::StereoSamples ImageDrive::tracks(int first, int last) const
{
    testsupport::StereoSamples all;
    for (int t = first; t <= last; ++t) {
        // Tracks are 1-based here but 0-based in m_frames and expectedTrackAudio, hence t - 1.
        const auto audio = cdimage::expectedTrackAudio(t - 1, 0, m_frames[std::size_t(t - 1)]);
        all.insert(all.end(), audio.begin(), audio.end());
    }
    return testsupport::DiskSpeaker::withoutSilentFrames(all);
}

NoDrives::NoDrives()
{
    unsetenv("ORVANE_CD_IMAGES");
    ForgetCDImages();
}

NoDrives::~NoDrives() { ForgetCDImages(); }

Notices::Notices(media::MediaPlayer& player)
{
    QObject::connect(&player, &media::MediaPlayer::ended, [this] { ++ends; });
    QObject::connect(&player, &media::MediaPlayer::modeChanged, [this](media::Mode m) { modes.push_back(m); });
}

bool waitFor(const std::function<bool()>& pred, std::chrono::milliseconds limit)
{
    QElapsedTimer timer;
    timer.start();
    // The predicate is checked before the clock, so one that is already true returns at once; each
    // pass runs events for up to 10 ms and then sleeps 2 ms.
    while (!pred()) {
        if (timer.elapsed() > limit.count())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return true;
}

} // namespace mediatest
