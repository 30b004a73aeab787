/*
 * Wraps the CD access layer's drive list and one open handle. enumerate fills the list,
 * openSelected opens the selected entry, readToc reads its TOC in MSF mode, and the track
 * accessors read from that TOC while it is valid. Calls need that order. Opening closes any
 * previous handle, and the destructor closes the last one.
 */
#include "ripper/DriveState.h"

#include <QFile>
#include <cstring>

namespace ripper {

int tocTrackCount(const CDToc& toc)
{
    // First 1 and last 12 give 12 tracks; a first track of 0 gives 0.
    const int tracks = int(toc.lastTrack) - int(toc.firstTrack) + 1;
    // The entry after the last track is the lead-out, so 99 tracks fill the record.
    if (toc.firstTrack == 0 || tracks < 1 || tracks >= CD_TOC_ENTRIES)
        return 0;
    return tracks;
}

std::uint32_t tocTrackFrames(const CDToc& toc, int row)
{
    // A track's length is the next entry's start minus its own, so the lead-out bounds the last
    // track, and a start not before the next gives 0. row + 1 must lie inside entries; trackFrames
    // ensures this by checking row against trackCount.
    const std::uint32_t start = tocEntryStart(toc.entries[row]);
    const std::uint32_t next = tocEntryStart(toc.entries[row + 1]);
    return next > start ? next - start : 0;
}

DriveState::DriveState() = default;

DriveState::~DriveState()
{
    close();
}

bool DriveState::enumerate()
{
    // The list is zeroed and given its capacity before GetCDList fills it, and a count above
    // CD_MAX_DRIVES is clamped so entries[] stays in range. Enumerating always selects the first
    // drive again.
    std::memset(&m_list, 0, sizeof m_list);
    m_list.capacity = CD_MAX_DRIVES;
    GetCDList(&m_list);
    if (m_list.count > CD_MAX_DRIVES)
        m_list.count = CD_MAX_DRIVES;
    m_selected = 0;
    return m_list.count > 0;
}

QString DriveState::identification(int drive) const
{
    if (drive < 0 || drive >= m_list.count)
        return {};
    const char* text = m_list.entries[drive].identification;
    // strnlen bounds the name by the field size, so a name filling the field without a terminator
    // is still read within it.
    return QString::fromLocal8Bit(text, int(strnlen(text, sizeof m_list.entries[drive].identification)));
}

QStringList DriveState::identifications() const
{
    QStringList names;
    for (int i = 0; i < m_list.count; ++i)
        names << identification(i);
    return names;
}

QString DriveState::path(int drive) const
{
    if (drive < 0 || drive >= m_list.count)
        return {};
    return QFile::decodeName(CDDrivePath(drive).c_str());
}

bool DriveState::isImage(int drive) const
{
    return drive >= 0 && drive < m_list.count && CDDriveIsImage(drive);
}

bool DriveState::openSelected()
{
    close();
    if (m_selected < 0 || m_selected >= m_list.count)
        return false;
    const CDDriveEntry& entry = m_list.entries[m_selected];
    // The request is zeroed, stamped with its size and version 1, and addressed by the entry's
    // host adapter, target and LUN.
    std::memset(&m_request, 0, sizeof m_request);
    m_request.size = sizeof m_request;
    m_request.version = 1;
    m_request.hostAdapter = entry.hostAdapter;
    m_request.target = entry.target;
    m_request.lun = entry.lun;
    m_handle = GetCDHandle(&m_request);
    // A handle of 0 means the open failed.
    return m_handle != 0;
}

void DriveState::close()
{
    if (m_handle != 0)
        CloseCDHandle(m_handle);
    m_handle = 0;
}

bool DriveState::readToc()
{
    // The TOC stays invalid unless ReadTOC returns 1, so a missing handle or a failed read leaves
    // trackCount at 0.
    m_tocValid = false;
    if (m_handle == 0)
        return false;
    ModifyCDParms(m_handle, CDP_MSF, 0);
    std::memset(&m_toc, 0, sizeof m_toc);
    m_tocValid = ReadTOC(m_handle, &m_toc) == 1;
    return m_tocValid;
}

bool DriveState::openAndReadToc()
{
    return openSelected() && readToc();
}

int DriveState::trackCount() const
{
    // Without a valid TOC, trackCount, trackStart and trackFrames all report 0.
    return m_tocValid ? tocTrackCount(m_toc) : 0;
}

std::uint32_t DriveState::trackStart(int row) const
{
    return row >= 0 && row < trackCount() ? tocEntryStart(m_toc.entries[row]) : 0;
}

std::uint32_t DriveState::trackFrames(int row) const
{
    return row >= 0 && row < trackCount() ? tocTrackFrames(m_toc, row) : 0;
}

} // namespace ripper
