#include "media/CdTray.h"

#include "cdaudio/CdAudio.h"

#include <cdio/cdio.h>
#include <sys/stat.h>

#include <functional>
#include <string>

namespace media {

namespace {

enum class Drive { Missing, Image, Device };

Drive driveKind(int driveIndex, std::string& path)
{
    // The drive list may have changed since it was last filled; ask afresh.
    CDDriveList list{};
    list.capacity = CD_MAX_DRIVES;
    GetCDList(&list);
    path = CDDrivePath(driveIndex);
    if (path.empty())
        return Drive::Missing;
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return Drive::Missing;
    return S_ISBLK(info.st_mode) || S_ISCHR(info.st_mode) ? Drive::Device : Drive::Image;
}

// Runs `move` on a real drive's device; an image's "tray" needs nothing and always works.
bool moveTray(int driveIndex, const std::function<bool(const char* device)>& move)
{
    std::string path;
    switch (driveKind(driveIndex, path)) {
    case Drive::Missing:
        return false;
    case Drive::Image:
        return true;
    case Drive::Device:
        break;
    }
    return move(path.c_str());
}

} // namespace

bool openTray(int driveIndex)
{
    return moveTray(driveIndex, [](const char* device) { return cdio_eject_media_drive(device) == DRIVER_OP_SUCCESS; });
}

bool closeTray(int driveIndex)
{
    return moveTray(driveIndex, [](const char* device) {
        driver_id_t driver = DRIVER_DEVICE;
        return cdio_close_tray(device, &driver) == DRIVER_OP_SUCCESS;
    });
}

} // namespace media
