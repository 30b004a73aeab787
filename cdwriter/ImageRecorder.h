#pragma once

// ImageRecorder: a recorder whose disc is an image file in a folder. An audio CD becomes
// <name>.cue + <name>.bin (16-bit little-endian CD-DA in one FILE, the first track's 2-second
// pregap as PREGAP, CD-TEXT TITLE/PERFORMER); a data CD becomes <name>.iso, written through
// libburn's stdio: pseudo-drive.
//
// It models a rewritable disc: blank when loaded and at every start, closed after a write
// (appendable when CloseDisc is off), absent after eject, a fresh blank disc after load;
// erasing blanks it. Its capacity is that of an 80-minute CD-R. Image files already written
// stay in the folder through eject, load and erase: they are the user's output. A run never
// leaves a partial image: files are written under temporary names and renamed into place only
// when complete. Runs of several programs may write into one folder at once: each makes its
// temporary files exclusively under fresh names, and an image takes its name through a rename
// that never replaces a file, so no run deletes, replaces or shares another's image. The name
// is the time of the write, with " (2)", " (3)", ... when taken; a name the user gave
// (WriteSettings::exactName) is that name or the run fails. A run killed midway (SIGKILL, a
// power cut) leaves its temporary file; the next write to the folder removes such files when
// they are older than that write and no live run holds them.
//
// The folder: the setting [write] image_folder of settings.ini (a relative one lies in the
// settings folder), overridden by the environment variable ORVANE_IMAGE_RECORDER_DIR; by
// default "CD Images" in the user's music folder. The
// value "none" turns the image recorder off (imageRecorderFolder() answers an empty text).
//
// It writes as fast as the disk takes it. With ORVANE_IMAGE_RECORDER_PACE=1 in the environment
// it writes audio no faster than the chosen write speed (1x = 176,400 bytes a second), as a real
// recorder does: for demonstrations, and for tests that act in the middle of a burn.
//
// Threads: the disc state is guarded by a lock, so setDiscState (tests, as a user inserting
// another disc) and the queries may come from the user-interface thread while a run works
// on the worker.
//
//   cdwriter::ImageRecorder* recorder = writer.imageRecorder();
//   recorder->setDiscState(cdwriter::ImageRecorder::DiscState::Appendable);

#include "cdwriter/Recorder.h"

#include <QString>

#include <atomic>
#include <mutex>
#include <vector>

namespace cdwriter {

// The folder of the image recorder, or an empty text when it is turned off.
QString imageRecorderFolder();

class ImageRecorder : public Recorder {
public:
    enum class DiscState { Blank, Appendable, Closed, WriteOnce, Absent };

    static constexpr int kCapacityBlocks = 359846;

    explicit ImageRecorder(QString folder);

    const QString& folder() const { return m_folder; }
    void setDiscState(DiscState state);
    DiscState discState() const;

    QString deviceName() const override { return m_folder; }
    QString vendor() const override;
    QString product() const override;
    int maxWriteSpeed() const override;
    bool setWriteSpeed(int speed) override;
    bool burnProofSupported() const override { return true; }
    bool supportsRewritable() const override { return true; }
    bool eject() override;
    bool load() override;
    DiscInfo disc() override;
    // The folder exists (made when missing) and takes new files; the failure names the folder
    // and the system's reason.
    RunOutcome checkReady(const WriteSettings& settings) override;

    RunOutcome writeAudio(std::vector<AudioTrackFeed>& tracks, const WriteSettings& settings,
                          WriteProgress& progress) override;
    RunOutcome writeData(DataTrackFeed& track, const WriteSettings& settings, WriteProgress& progress) override;
    RunOutcome erase(bool quick) override;

private:
    // Checks the disc (and, unless it is a test write, the folder) for a write of `blocks`
    // blocks; Complete when it may go on.
    RunOutcome checkWritable(std::int64_t blocks, bool test) const;
    // The folder is there (made when missing) and takes new files.
    RunOutcome folderReady() const;
    // The names an image of this run may take, in order: the settings' base name and, unless
    // it must be that name exactly, "base (2)", "base (3)", ...; only those no image has yet.
    std::vector<QString> candidateNames(const WriteSettings& settings) const;

    QString m_folder;
    mutable std::mutex m_lock;
    DiscState m_state = DiscState::Blank;   // guarded by m_lock
    std::atomic<int> m_speed{0}; // set by the owner, read by a paced run
};

} // namespace cdwriter
