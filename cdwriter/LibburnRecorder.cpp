/*
 * Drives a real recorder through libburn. Each operation grabs the drive through Grab and releases
 * it when it returns. m_lock is held for as long as the drive is grabbed. Writes and erase wait
 * for it; disc, eject and load only try it. While a run holds the drive, disc answers the state
 * cached under m_stateLock, and eject and load refuse. Audio discs are built by LibburnAudioDisc
 * and written by runBurn. Data discs go to burnDataTrack, which is given only the drive's address.
 */
#include "cdwriter/LibburnRecorder.h"

#include "cdwriter/BurnRun.h"
#include "cdwriter/DataDiscImage.h"
#include "cdwriter/LibburnAudioDisc.h"
#include "cdwriter/WriteCodes.h"

#include <cdio/cdio.h>
#include <libburn/libburn.h>

#include <chrono>
#include <thread>

using namespace burn;

namespace cdwriter {

namespace {

// libburn reports speeds in kB/s, so 7056 divided by 176 gives 40x.
constexpr int kCdSpeedKb = 176;

// A grabbed drive, released when the object goes.
class Grab {
public:
    Grab(const QByteArray& address, bool load)
    {
        // The libraries must be initialized before any scan.
        initBurnLibraries();
        // A failed grab leaves m_info null, so drive() answers null and release does nothing.
        if (burn_drive_scan_and_grab(&m_info, const_cast<char*>(address.constData()), load ? 1 : 0) <= 0)
            m_info = nullptr;
    }
    ~Grab() { release(false); }
    void release(bool eject)
    {
        if (!m_info)
            return;
        burn_drive_release(m_info[0].drive, eject ? 1 : 0);
        burn_drive_info_free(m_info);
        // Clearing m_info makes a second release, such as the destructor after an eject, do
        // nothing.
        m_info = nullptr;
    }
    burn_drive* drive() const { return m_info ? m_info[0].drive : nullptr; }

private:
    burn_drive_info* m_info = nullptr;
};

} // namespace

LibburnRecorder::LibburnRecorder(ScannedDrive drive) : m_drive(std::move(drive)) {}

int LibburnRecorder::maxWriteSpeed() const
{
    std::lock_guard lock(m_stateLock);
    return m_maxSpeed;
}

bool LibburnRecorder::setWriteSpeed(int speed)
{
    // Only the value is checked here; zero or a negative speed is refused.
    return speed > 0;  // applied when the next write grabs the drive
}

DiscInfo LibburnRecorder::disc()
{
    // try_to_lock keeps a query from the user-interface thread from waiting out a burn.
    std::unique_lock busy(m_lock, std::try_to_lock);
    if (!busy.owns_lock()) {
        std::lock_guard lock(m_stateLock);
        return m_lastDisc;
    }
    DiscInfo info;
    int speed = 0;
    Grab grab(m_drive.address, false);
    if (burn_drive* drive = grab.drive()) {
        burn_disc_status status = burn_disc_get_status(drive);
        // A disc still spinning up reports unready. The status is retried for at most 50 × 100 ms,
        // 5 seconds.
        for (int tries = 0; status == BURN_DISC_UNREADY && tries < 50; ++tries) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            status = burn_disc_get_status(drive);
        }
        info.present = status != BURN_DISC_EMPTY && status != BURN_DISC_UNGRABBED;
        switch (status) {
        case BURN_DISC_BLANK: info.status = DiscStatusEmpty; break;
        case BURN_DISC_APPENDABLE: info.status = DiscStatusOpen; break;
        case BURN_DISC_FULL: info.status = DiscStatusClosed; break;
        default: info.status = DiscStatusOther; break;
        }
        int profile = 0;
        char name[80] = {};
        burn_disc_get_profile(drive, &profile, name);
        // 0x08 CD-ROM, 0x09 CD-R, 0x0a CD-RW: all CD-DA or CD-ROM media to the burner.
        info.type = profile >= 0x08 && profile <= 0x0a ? DiscTypeCdRom : DiscTypeOther;
        info.erasable = info.present && burn_disc_erasable(drive);
        if (info.status == DiscStatusEmpty || info.status == DiscStatusOpen)
            info.capacityBlocks = int(burn_disc_available_space(drive, nullptr) / 2048);
        speed = burn_drive_get_write_speed(drive) / kCdSpeedKb;
    }
    // The result is cached even when the grab failed. m_maxSpeed keeps its last positive value.
    std::lock_guard lock(m_stateLock);
    m_lastDisc = info;
    if (speed > 0)
        m_maxSpeed = speed;
    return info;
}

bool LibburnRecorder::eject()
{
    std::unique_lock busy(m_lock, std::try_to_lock);
    if (!busy.owns_lock())
        return false;
    // The drive is grabbed without loading, so an open tray stays open until release ejects.
    Grab grab(m_drive.address, false);
    if (!grab.drive())
        return false;
    grab.release(true);
    return true;
}

bool LibburnRecorder::load()
{
    std::unique_lock busy(m_lock, std::try_to_lock);
    if (!busy.owns_lock())
        return false;
    // libburn loads the tray when it grabs; libcdio closes it without grabbing.
    const driver_return_code_t result = cdio_close_tray(m_drive.address.constData(), nullptr);
    return result == DRIVER_OP_SUCCESS;
}

RunOutcome LibburnRecorder::writeAudio(std::vector<AudioTrackFeed>& tracks, const WriteSettings& settings,
                                       WriteProgress& progress)
{
    std::lock_guard busy(m_lock);
    // Unlike the queries, the write waits for m_lock and grabs with loading, so a closed tray is
    // ready.
    Grab grab(m_drive.address, true);
    burn_drive* drive = grab.drive();
    if (!drive)
        return RunOutcome::deviceFailure(DeviceErrorNotReady, takeBurnMessages());
    // Only a blank disc is taken; an appendable one is refused too.
    if (burn_disc_get_status(drive) != BURN_DISC_BLANK)
        return RunOutcome::deviceFailure(DeviceErrorDiscIncompatible, QStringLiteral("The disc is not blank"));

    // Declared after grab, so the libburn disc is freed before the drive is released.
    const LibburnAudioDisc audio(tracks, settings);
    const RunOutcome outcome = runBurn(drive, audio.disc(), audio.layout(), settings, progress);
    return outcome;
}

RunOutcome LibburnRecorder::writeData(DataTrackFeed& track, const WriteSettings& settings, WriteProgress& progress)
{
    std::lock_guard busy(m_lock);
    // The drive is grabbed by burnDataTrack from the address, still under m_lock.
    return burnDataTrack(m_drive.address, track, settings, progress);
}

RunOutcome LibburnRecorder::erase(bool quick)
{
    std::lock_guard busy(m_lock);
    Grab grab(m_drive.address, true);
    burn_drive* drive = grab.drive();
    if (!drive)
        return RunOutcome::deviceFailure(DeviceErrorNotReady, takeBurnMessages());
    if (burn_disc_get_status(drive) == BURN_DISC_EMPTY)
        return RunOutcome::deviceFailure(DeviceErrorNoDisc);
    if (!burn_disc_erasable(drive))
        return RunOutcome::deviceFailure(DeviceErrorNotErasable);
    // The erase runs in the background; the loop polls every 200 ms until the drive is idle.
    burn_disc_erase(drive, quick ? 1 : 0);
    burn_progress state{};
    while (burn_drive_get_status(drive, &state) != BURN_DRIVE_IDLE)
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // An erase that ends without a blank disc counts as failed, with libburn's messages attached.
    if (burn_disc_get_status(drive) != BURN_DISC_BLANK)
        return RunOutcome::deviceFailure(DeviceErrorNotErasable, takeBurnMessages());
    return RunOutcome::complete();
}

} // namespace cdwriter
