#pragma once

#include <QString>
#include <sys/types.h>

namespace testsupport {

// While it lives, `folder` cannot be written by this process: its mode becomes r-x for all,
// and a process running as root (which writes anywhere) acts as the unprivileged user
// "nobody" (effective uid 65534). Files in the folder stay readable. Everything is restored
// when the object ends.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const QString& folder);
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

private:
    QString m_folder;
    uid_t m_savedUid;
};

} // namespace testsupport
