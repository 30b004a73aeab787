#pragma once

// Verified reads of a CD drive through libcdio-paranoia: every sector is read with overlapping
// reads and compared (PARANOIA_MODE_FULL) before it is delivered, and a sector the drive will
// not give the same way twice is read again, a bounded number of times (PARANOIA_RETRIES), so
// a scratched disc slows the read down but never hangs it. The blocks whose verification gave
// up are noted (takeUnsettledBlocks()) for the caller's verdict: they may hold the same wrong
// audio on every reading.
//
// - Block numbers are those of the drive calls (CdAudio.h): track 1 of a pressed CD at 0.
//   Only audio tracks are read; a block outside them delivers nothing.
// - Audio comes as the drive gives it, 16-bit little-endian stereo, never byte-swapped by a
//   guess at the disc's byte order.
// - It reads what libcdio opens: a drive's device path and, for tests, a cue/bin image.
// - One thread at a time per reader (the rip's reading thread); the drive must not be read by
//   anything else meanwhile.
//
//   std::string why;
//   auto reader = cdaudio::ParanoiaReader::open("/dev/sr0", &why);
//   const std::uint32_t got = reader->read(start, 25, buffer);   // 0: nothing could be read

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace cdaudio {

class ParanoiaReader {
public:
    // Re-reads of a sector before paranoia gives up on it (and counts it unsettled).
    static constexpr int PARANOIA_RETRIES = 20;

    // Null, and `error` says why, when the device cannot be opened for audio reads.
    static std::unique_ptr<ParanoiaReader> open(const std::string& device, std::string* error = nullptr);
    ~ParanoiaReader();
    ParanoiaReader(const ParanoiaReader&) = delete;
    ParanoiaReader& operator=(const ParanoiaReader&) = delete;

    // Reads up to `frames` blocks from block `start` into `out` (frames x 2352 bytes); returns
    // how many, counted from `start`, were delivered (the read ends before a block outside the
    // disc's audio, or one the drive gave nothing for).
    std::uint32_t read(std::uint32_t start, std::uint32_t frames, std::uint8_t* out);

    // The blocks read since the last call whose verification gave up (skipped, or a hard read
    // error), in the order read.
    std::vector<std::uint32_t> takeUnsettledBlocks() { return std::exchange(m_unsettled, {}); }

private:
    struct Handles;
    explicit ParanoiaReader(std::unique_ptr<Handles> handles);
    bool isAudio(std::int32_t lsn) const;

    std::unique_ptr<Handles> m_handles;
    std::int64_t m_next = -1; // the block paranoia reads next without a seek
    // The last block delivered, kept: reads with an offset ask for it again at every chunk,
    // and a seek back would start paranoia's overlap over.
    std::int64_t m_lastBlock = -1;
    std::vector<std::uint8_t> m_lastSector;
    std::vector<std::uint32_t> m_unsettled;
};

} // namespace cdaudio
