#pragma once

// FolderLock: one rip at a time in an output folder. The lock is an exclusive flock() on the
// folder itself, so nothing is added to the folder, and the system lets it go when the holder
// ends in any way (a crash or kill -9 included). Two rips of different discs into one folder
// (both "Unknown Artist/Unknown Album") would otherwise mix their tracks under the same names.
//
// - tryLock() never waits: false when another holder (another program, or another FolderLock
//   in this one) has the folder. A folder that cannot be opened is not locked and does not
//   refuse the rip either: creating its files fails with the usual report.
// - The lock lasts until the object goes. One thread at a time per object; any thread.
//
//   ripper::FolderLock lock(folder);
//   if (lock.state() == ripper::FolderLock::State::Busy) { /* refuse */ }

#include <QString>

namespace ripper {

class FolderLock {
public:
    enum class State { Held, Busy, Unavailable };

    explicit FolderLock(const QString& folder);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    State state() const { return m_state; }

private:
    int m_fd = -1;
    State m_state = State::Unavailable;
};

} // namespace ripper
