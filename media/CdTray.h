#pragma once

// Opens or closes the tray of a drive of the CD layer's drive list, waiting until the drive is
// done. A CD image has no tray: both calls succeed and do nothing.
//
//   if (!media::openTray(driveIndex)) ...   // no such drive, or the drive refused
//
// Any thread; the call blocks while the tray moves.

namespace media {

bool openTray(int driveIndex);
bool closeTray(int driveIndex);

} // namespace media
