/*
 * Lowers the soft file-size limit and ignores SIGXFSZ, so an oversized write fails instead of
 * killing the test; lift() restores both once.
 */
#include "support/FileSizeLimit.h"

#include <csignal>
#include <gtest/gtest.h>

namespace testsupport {

FileSizeLimit::FileSizeLimit(rlim_t bytes)
{
    // The signal is ignored first, so no write can exceed the limit while SIGXFSZ would still end
    // the process.
    m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &m_saved);
    rlimit limited = m_saved;
    limited.rlim_cur = bytes;
    m_active = setrlimit(RLIMIT_FSIZE, &limited) == 0;
    EXPECT_TRUE(m_active) << "the file-size limit could not be set";
}

FileSizeLimit::~FileSizeLimit()
{
    lift();
}

void FileSizeLimit::lift()
{
    // m_active makes a second lift(), or the destructor after lift(), do nothing.
    if (!m_active)
        return;
    setrlimit(RLIMIT_FSIZE, &m_saved);
    std::signal(SIGXFSZ, m_previousHandler);
    m_active = false;
}

} // namespace testsupport
