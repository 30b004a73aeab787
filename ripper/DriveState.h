#pragma once

#include "cdaudio/CdAudio.h"

#include <QString>
#include <QStringList>
#include <cstdint>

namespace ripper {

// The ripper's one drive state: the drive list, the selected drive, the open handle and the
// TOC last read. Every disc operation opens the selected drive anew and re-reads the TOC, so
// the TOC always describes the disc as last read.
class DriveState {
public:
    DriveState();
    ~DriveState();
    DriveState(const DriveState&) = delete;
    DriveState& operator=(const DriveState&) = delete;

    // Lists the drives; true when there is at least one. The selected drive becomes 0.
    bool enumerate();
    int driveCount() const { return m_list.count; }
    // The drive's identification text, as the drive combo boxes show it.
    QString identification(int drive) const;
    QStringList identifications() const;
    // The device path of a real drive, or the file of a CD image.
    QString path(int drive) const;
    // Whether the drive is a CD image (read offsets differ: an image holds the disc as it is).
    bool isImage(int drive) const;

    int selectedDrive() const { return m_selected; }
    void setSelectedDrive(int drive) { m_selected = drive; }

    // Closes any open handle and opens the selected drive; false without a handle.
    bool openSelected();
    void close();
    HCDROM handle() const { return m_handle; }

    // On the open handle: block addressing, then the TOC; false when it cannot be read.
    bool readToc();
    // Both of the above, as every disc operation starts.
    bool openAndReadToc();

    const CDToc& toc() const { return m_toc; }
    // Tracks of the last TOC read (0 when none was read).
    int trackCount() const;
    std::uint32_t trackStart(int row) const;
    std::uint32_t trackFrames(int row) const;

private:
    CDDriveList m_list{};
    int m_selected = 0;
    HCDROM m_handle = 0;
    CDHandleRequest m_request{};
    CDToc m_toc{};
    bool m_tocValid = false;
};

// The tracks a TOC lists (first to last track), 0 for a TOC that makes no sense.
int tocTrackCount(const CDToc& toc);
// Frames of row k: the next entry's start minus its own (0 when the TOC runs backwards).
std::uint32_t tocTrackFrames(const CDToc& toc, int row);

} // namespace ripper
