#pragma once

// LibburnRecorder: a real CD recorder driven by libburn. Only what needs the device lives
// here (grabbing, disc state, speeds, tray, erase, the audio source handed to libburn); the
// write loop and the data path are shared with the image recorder (BurnRun.h).
//
// - The drive is grabbed for each operation and released afterwards, so other programs (the
//   ripper, a player) can use it between runs.
// - While a run holds the drive, queries from the user-interface thread answer the last known
//   disc state instead of waiting for the drive.
// - Audio CDs are written session-at-once, the first track with the standard 2-second pregap,
//   with CD-TEXT titles and performers where the files carry them.

#include "cdwriter/Recorder.h"

#include <QByteArray>

#include <mutex>

namespace cdwriter {

struct ScannedDrive {
    QByteArray address;      // libburn's persistent address, e.g. /dev/sr0
    QString vendor;
    QString product;
    bool writesCdr = false;
    bool writesCdrw = false;
};

class LibburnRecorder : public Recorder {
public:
    explicit LibburnRecorder(ScannedDrive drive);

    QString deviceName() const override { return QString::fromLocal8Bit(m_drive.address); }
    QString vendor() const override { return m_drive.vendor; }
    QString product() const override { return m_drive.product; }
    int maxWriteSpeed() const override;
    bool setWriteSpeed(int speed) override;
    bool burnProofSupported() const override { return true; }
    bool supportsRewritable() const override { return m_drive.writesCdrw; }
    bool eject() override;
    bool load() override;
    DiscInfo disc() override;

    RunOutcome writeAudio(std::vector<AudioTrackFeed>& tracks, const WriteSettings& settings,
                          WriteProgress& progress) override;
    RunOutcome writeData(DataTrackFeed& track, const WriteSettings& settings, WriteProgress& progress) override;
    RunOutcome erase(bool quick) override;

private:
    ScannedDrive m_drive;
    std::mutex m_lock;            // held while the drive is grabbed
    mutable std::mutex m_stateLock;
    DiscInfo m_lastDisc;          // guarded by m_stateLock
    int m_maxSpeed = 0;           // guarded by m_stateLock
};

} // namespace cdwriter
