// Design note: the scan thread is started once and detached; it owns libburn's drive list
// while it runs and publishes plain copies (ScannedDrive) under `lock` when done. Waiters
// hold `lock` only to look at the result, so a scan that never ends blocks nobody for longer
// than their own time limit.

#include "cdwriter/RecorderList.h"

#include "cdwriter/DataDiscImage.h"
#include "cdwriter/ImageRecorder.h"
#include "cdwriter/LibburnRecorder.h"

#include <libburn/libburn.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace cdwriter {

namespace {

struct ScanState {
    std::mutex lock;
    std::condition_variable done;
    bool finished = false;
    std::vector<ScannedDrive> drives;
};

ScanState& scanState()
{
    static ScanState* state = [] {
        auto* s = new ScanState;  // never freed: a hung scan thread may still refer to it
        std::thread([s] {
            initBurnLibraries();
            std::vector<ScannedDrive> found;
            burn::burn_drive_info* infos = nullptr;
            unsigned int count = 0;
            // libburn scans in the background and answers 0 until it is done.
            int scanned = 0;
            while ((scanned = burn::burn_drive_scan(&infos, &count)) == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (scanned > 0 && infos) {
                for (unsigned int i = 0; i < count; ++i) {
                    const burn::burn_drive_info& info = infos[i];
                    if (!info.write_cdr && !info.write_cdrw)
                        continue;
                    char address[BURN_DRIVE_ADR_LEN] = {};
                    if (burn::burn_drive_d_get_adr(info.drive, address) <= 0)
                        continue;
                    found.push_back({QByteArray(address), QString::fromLatin1(info.vendor).trimmed(),
                                     QString::fromLatin1(info.product).trimmed(), bool(info.write_cdr),
                                     bool(info.write_cdrw)});
                }
                burn::burn_drive_info_free(infos);
            }
            std::lock_guard lock(s->lock);
            s->drives = std::move(found);
            s->finished = true;
            s->done.notify_all();
        }).detach();
        return s;
    }();
    return *state;
}

} // namespace

bool waitForDriveScan(std::chrono::milliseconds limit)
{
    ScanState& scan = scanState();
    std::unique_lock lock(scan.lock);
    return scan.done.wait_for(lock, limit, [&] { return scan.finished; });
}

std::vector<std::unique_ptr<Recorder>> listRecorders(std::chrono::milliseconds scanLimit)
{
    std::vector<std::unique_ptr<Recorder>> recorders;
    ScanState& scan = scanState();
    {
        std::unique_lock lock(scan.lock);
        scan.done.wait_for(lock, scanLimit, [&] { return scan.finished; });
        for (const ScannedDrive& drive : scan.drives)
            recorders.push_back(std::make_unique<LibburnRecorder>(drive));
    }
    const QString folder = imageRecorderFolder();
    if (!folder.isEmpty())
        recorders.push_back(std::make_unique<ImageRecorder>(folder));
    return recorders;
}

} // namespace cdwriter
