#pragma once

// The SDL disk device as a speaker for tests: while the object lives, every sound device the
// program opens writes its 16-bit stereo samples to a file of its own instead of a sound card,
// as fast as it can (or at a sound card's pace with realTime). samples() reads back what
// reached it. A device writes silence while it is open and nothing plays, and the file starts
// afresh each time a device is opened.

#include <QTemporaryDir>

#include <cstdint>
#include <vector>

namespace testsupport {

using StereoSamples = std::vector<std::int16_t>;  // left, right, left, ...

class DiskSpeaker {
public:
    explicit DiskSpeaker(bool realTime = false);
    ~DiskSpeaker();
    DiskSpeaker(const DiskSpeaker&) = delete;
    DiskSpeaker& operator=(const DiskSpeaker&) = delete;

    StereoSamples samples() const;
    // What was heard with every all-zero frame dropped: silence before, between and after
    // sounds disappears, while a lost, doubled or altered sample still shows when compared with
    // the source treated alike.
    StereoSamples heard() const { return withoutSilentFrames(samples()); }
    static StereoSamples withoutSilentFrames(const StereoSamples& samples);

private:
    QTemporaryDir m_dir;
};

} // namespace testsupport
