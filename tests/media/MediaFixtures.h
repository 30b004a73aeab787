#pragma once

// What the media-player tests share: a generated CD image that is the only drive, the audio it
// holds, and waiting for the player's queued notices.

#include "media/MediaPlayer.h"
#include "support/DiskSpeaker.h"

#include <QTemporaryDir>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace mediatest {

// A cue/bin image with one track per entry of `trackFrames` (tone pattern), named in
// ORVANE_CD_IMAGES as drive 0 while the object lives.
class ImageDrive {
public:
    explicit ImageDrive(const std::vector<std::uint32_t>& trackFrames);
    ~ImageDrive();
    ImageDrive(const ImageDrive&) = delete;
    ImageDrive& operator=(const ImageDrive&) = delete;
    std::string cuePath() const;
    QString dir() const { return m_dir.path(); }
    // The audio of tracks [first, last] (1-based), back to back, as the speaker hears it.
    testsupport::StereoSamples tracks(int first, int last) const;

private:
    QTemporaryDir m_dir;
    std::vector<std::uint32_t> m_frames;
};

// No drive at all while the object lives.
class NoDrives {
public:
    NoDrives();
    ~NoDrives();
};

// The player's notices as they arrived.
struct Notices {
    explicit Notices(media::MediaPlayer& player);
    int ends = 0;
    std::vector<media::Mode> modes;
};

// Lets queued notices run until pred() holds or the time is up.
bool waitFor(const std::function<bool()>& pred, std::chrono::milliseconds limit = std::chrono::seconds(60));

} // namespace mediatest
