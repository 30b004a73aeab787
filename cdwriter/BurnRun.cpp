#include "cdwriter/BurnRun.h"

#include "cdwriter/RecorderList.h"
#include "cdwriter/WriteCodes.h"

#include <QStringList>

#include <libburn/libburn.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

using namespace burn;

namespace cdwriter {

namespace {

constexpr auto kPollInterval = std::chrono::milliseconds(20);
// libburn counts write speed in kB/s; "1x" of a CD is 176.4 kB/s.
constexpr int kCdSpeedKb = 176;

} // namespace

QString takeBurnMessages()
{
    QStringList texts;
    char text[BURN_MSGS_MESSAGE_LEN];
    char severity[80];
    int code = 0;
    int osErrno = 0;
    while (burn_msgs_obtain(const_cast<char*>("SORRY"), &code, text, &osErrno, severity) > 0)
    {
        QString line = QString::fromLocal8Bit(text).trimmed();
        // libburn names the system's error by number only.
        if (osErrno != 0)
            line += QStringLiteral(" (%1)").arg(QString::fromLocal8Bit(std::strerror(osErrno)));
        texts << line;
    }
    return texts.join(QLatin1Char(' '));
}

RunOutcome runBurn(burn_drive* drive, burn_disc* disc, const BurnLayout& layout, const WriteSettings& settings,
                   WriteProgress& progress)
{
    burn_msgs_obtain(const_cast<char*>("NEVER"), nullptr, nullptr, nullptr, nullptr);  // forget older messages
    burn_write_opts* opts = burn_write_opts_new(drive);
    burn_write_opts_set_perform_opc(opts, 0);
    burn_write_opts_set_simulate(opts, settings.test ? 1 : 0);
    burn_write_opts_set_underrun_proof(opts, settings.burnProof ? 1 : 0);
    burn_write_opts_set_multi(opts, settings.closeDisc || settings.closeSession ? 0 : 1);
    // Image files (stdio: drives only) are left to the kernel's write-back like any other
    // file; forcing them to the disk every 16 MB, libburn's default, triples the time.
    burn_write_opts_set_stdio_fsync(opts, -1);
    char reasons[BURN_REASONS_LEN] = {};
    if (layout.audio) {
        burn_write_opts_set_write_type(opts, BURN_WRITE_SAO, BURN_BLOCK_SAO);
        if (burn_precheck_write(opts, disc, reasons, 1) <= 0) {
            burn_write_opts_free(opts);
            return RunOutcome::deviceFailure(DeviceErrorDiscIncompatible, QString::fromLocal8Bit(reasons));
        }
    } else if (burn_write_opts_auto_write_type(opts, disc, reasons, 0) == BURN_WRITE_NONE) {
        burn_write_opts_free(opts);
        return RunOutcome::deviceFailure(DeviceErrorDiscIncompatible, QString::fromLocal8Bit(reasons));
    }
    // 0 asks for the drive's highest speed; libburn would otherwise pace an image file like a
    // slow drive.
    burn_drive_set_speed(drive, 0, settings.speed > 0 ? settings.speed * kCdSpeedKb : 0);

    burn_disc_write(opts, disc);
    burn_write_opts_free(opts);

    const int trackCount = int(layout.trackBlocks.size());
    int current = -1;        // 0-based track reported as started
    int lastSector = -1;
    bool cancelSent = false;
    const auto closeTrack = [&] {
        const int blocks = layout.trackBlocks[std::size_t(current)];
        if (lastSector != blocks)
            progress.trackProgress(current + 1, blocks, 0);
        progress.trackClosing(current + 1);
    };
    const auto startTrack = [&](int track) {
        while (current < track) {
            if (current >= 0)
                closeTrack();
            ++current;
            lastSector = -1;
            progress.trackStarted(current + 1, layout.trackBlocks[std::size_t(current)]);
        }
    };

    burn_progress state{};
    burn_drive_status status;
    while ((status = burn_drive_get_status(drive, &state)) == BURN_DRIVE_SPAWNING)
        std::this_thread::sleep_for(kPollInterval);
    while (status != BURN_DRIVE_IDLE) {
        if (progress.isCancelled() && !cancelSent) {
            burn_drive_cancel(drive);
            cancelSent = true;
        }
        if (!cancelSent && status == BURN_DRIVE_WRITING && state.track >= 0 && state.track < trackCount) {
            startTrack(state.track);
            const int blocks = layout.trackBlocks[std::size_t(current)];
            const int sector = std::clamp(state.sector, 0, blocks);
            if (sector != lastSector && sector > 0) {
                const int buffer = state.buffer_capacity
                                       ? int(100 - std::uint64_t(state.buffer_available) * 100 / state.buffer_capacity)
                                       : 0;
                progress.trackProgress(current + 1, sector, buffer);
                lastSector = sector;
            }
        }
        std::this_thread::sleep_for(kPollInterval);
        status = burn_drive_get_status(drive, &state);
    }

    if (cancelSent || progress.isCancelled())
        return RunOutcome::cancelled();
    if (!burn_drive_wrote_well(drive)) {
        QString detail = takeBurnMessages();
        return RunOutcome::deviceFailure(DeviceErrorWriting,
                                         detail.isEmpty() ? QStringLiteral("The drive reports a failed write") : detail);
    }
    // A fast drive (or a file) may finish between two looks: complete the notices in order.
    startTrack(trackCount - 1);
    closeTrack();
    progress.discClosing();
    return RunOutcome::complete();
}

RunOutcome burnDataTrack(const QByteArray& address, DataTrackFeed& track, const WriteSettings& settings,
                         WriteProgress& progress)
{
    if (!waitForDriveScan(std::chrono::seconds(60)))
        return RunOutcome::deviceFailure(DeviceErrorNotReady, QStringLiteral("The search for recorders does not end"));
    burn_drive_info* info = nullptr;
    if (burn_drive_scan_and_grab(&info, const_cast<char*>(address.constData()), 0) <= 0 || !info) {
        return RunOutcome::deviceFailure(DeviceErrorNotReady, takeBurnMessages());
    }
    burn_drive* drive = info[0].drive;
    burn_disc* disc = burn_disc_create();
    burn_session* session = burn_session_create();
    burn_disc_add_session(disc, session, BURN_POS_END);
    burn_track* data = burn_track_create();
    burn_track_define_data(data, 0, 0, 1, BURN_MODE1);
    // No libburn fifo in between: libisofs already produces the image on a thread of its own
    // into a ring buffer, and a second buffer only adds hand-over pauses.
    burn_track_set_source(data, track.source);
    burn_session_add_track(session, data, BURN_POS_END);

    BurnLayout layout;
    layout.trackBlocks = {track.blocks};
    const RunOutcome outcome = runBurn(drive, disc, layout, settings, progress);

    burn_track_free(data);
    burn_session_free(session);
    burn_disc_free(disc);
    burn_drive_release(drive, 0);
    burn_drive_info_free(info);

    return outcome;
}

} // namespace cdwriter
