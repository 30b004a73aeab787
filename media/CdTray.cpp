#include "media/CdTray.h"

#include "cdaudio/CdAudio.h"

#include <cdio/cdio.h>
#include <sys/stat.h>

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

} // namespace

bool openTray(int driveIndex)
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
    return cdio_eject_media_drive(path.c_str()) == DRIVER_OP_SUCCESS;
}

bool closeTray(int driveIndex)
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
    driver_id_t driver = DRIVER_DEVICE;
    return cdio_close_tray(path.c_str(), &driver) == DRIVER_OP_SUCCESS;
}

} // namespace media
