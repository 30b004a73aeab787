#pragma once

// SDL's disk device as a microphone for tests: while the object lives, a capture device plays
// `samples` (16-bit stereo, interleaved) and then silence. Works with a DiskSpeaker, which
// puts SDL on its disk driver.

#include "support/DiskSpeaker.h"

#include <QTemporaryDir>

namespace editortest {

class DiskMicrophone {
public:
    explicit DiskMicrophone(const testsupport::StereoSamples& samples);
    ~DiskMicrophone();
    DiskMicrophone(const DiskMicrophone&) = delete;
    DiskMicrophone& operator=(const DiskMicrophone&) = delete;

private:
    QTemporaryDir m_dir;
};

} // namespace editortest
