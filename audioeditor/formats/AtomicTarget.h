#pragma once

// AtomicTarget: a file written beside its target under a temporary name and renamed over the
// target only once it is complete and on disk, so a failed save, a full disk or a killed
// program never damages the file that was there (also when that file is the one being saved
// from). The new file takes the old one's permissions; a symbolic link stays a link to the
// file it names, which is the one replaced.
//
//   AtomicTarget target(path);
//   if (!target.open()) return fail(target.error());
//   writeEverything(target.temporaryPath());
//   if (!target.commit()) return fail(target.error());   // else the destructor removes it
//
// - open() creates the temporary file (empty, 0600 until commit). The writer may reopen it by
//   name any number of times.
// - commit() flushes it to disk, renames it over the target and flushes the folder. On failure
//   the temporary file is removed and the target is untouched.
// - Not committed (a failure, an exception): the destructor removes the temporary file.
// - One thread.

#include <QString>

namespace audioeditor::formats {

class AtomicTarget {
public:
    explicit AtomicTarget(QString targetPath);
    ~AtomicTarget();
    AtomicTarget(const AtomicTarget&) = delete;
    AtomicTarget& operator=(const AtomicTarget&) = delete;

    bool open();
    bool commit();
    const QString& temporaryPath() const { return m_temporary; }
    const QString& targetPath() const { return m_target; }
    const QString& error() const { return m_error; }

private:
    bool fail(const QString& why);
    void discard();

    QString m_target;
    QString m_temporary;
    QString m_error;
    bool m_committed = false;
};

} // namespace audioeditor::formats
