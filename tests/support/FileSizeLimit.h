#pragma once

#include <sys/resource.h>

namespace testsupport {

// While it lives, no file of this process grows past `bytes`: the write that would is cut
// short (SIGXFSZ ignored), as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    // Lifts the limit before the object ends (to check results with it gone).
    void lift();

private:
    rlimit m_saved{};
    void (*m_previousHandler)(int) = nullptr;
    bool m_active = false;
};

} // namespace testsupport
