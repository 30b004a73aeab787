/*
 * Makes a folder unwritable for a scope: its mode is set to read-and-enter for all, and a root
 * process drops its effective uid to nobody. The destructor reverses both, root first.
 */
#include "support/ReadOnlyFolder.h"

#include <QFile>
#include <unistd.h>

namespace testsupport {

namespace {
constexpr uid_t nobody = 65534;
const QFileDevice::Permissions readAndEnter = QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
    | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
} // namespace

ReadOnlyFolder::ReadOnlyFolder(const QString& folder)
    : m_folder(folder)
    , m_savedUid(geteuid())
{
    QFile::setPermissions(m_folder, readAndEnter);
    // Only root switches; any other user is already bound by the mode.
    if (m_savedUid == 0 && seteuid(nobody) != 0)
        m_savedUid = nobody;  // could not switch; nothing to restore
}

ReadOnlyFolder::~ReadOnlyFolder()
{
    // Becomes root again before changing the mode back; if that fails, the folder is left as it
    // is.
    if (m_savedUid == 0 && seteuid(0) != 0)
        return;
    // Owner write comes back, giving rwxr-xr-x, not necessarily the folder's earlier mode.
    QFile::setPermissions(m_folder, readAndEnter | QFileDevice::WriteOwner);
}

} // namespace testsupport
