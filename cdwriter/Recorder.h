#pragma once

// Recorder: one device the control can write to, real (libburn) or the image recorder. The
// control and its write job speak to every recorder through this interface, so everything
// but the device access itself (sources, sizes, events, image building) is shared.
//
// - Queries and settings (names, speeds, disc state, eject/load) are called on the
//   user-interface thread.
// - writeAudio, writeData and erase run on a worker thread, one at a time per recorder; they
//   report through the WriteProgress they are given and return how the run ended. They never
//   leave a partial result presented as complete.

#include "cdwriter/WriteCodes.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

// libburn declares its types in namespace burn when compiled as C++.
namespace burn {
struct burn_source;
}

namespace cdwriter {

struct DiscInfo {
    bool present = false;
    int status = DiscStatusOther;
    int type = DiscTypeOther;
    bool erasable = false;
    int capacityBlocks = 0;
};

// How a run ended.
struct RunOutcome {
    enum Kind { Complete, Cancelled, WriteError } kind = Complete;
    int writeError = 0;      // WriteErrorCode
    int deviceError = 0;     // DeviceErrorCode, with WriteErrorDevice
    QString extended;        // detail for GetExtendedError
    static RunOutcome complete() { return {}; }
    static RunOutcome cancelled() { return {Cancelled, 0, 0, {}}; }
    static RunOutcome deviceFailure(int device, QString detail = {}) { return {WriteError, WriteErrorDevice, device, std::move(detail)}; }
    static RunOutcome failure(int write, QString detail = {}) { return {WriteError, write, 0, std::move(detail)}; }
};

// The run's side of a write: progress notices and the cancel flag, called from the worker.
class WriteProgress {
public:
    virtual ~WriteProgress() = default;
    virtual bool isCancelled() const = 0;
    virtual void trackStarted(int track, int blocks) = 0;
    virtual void trackProgress(int track, int blocksWritten, int deviceBufferPercent) = 0;
    virtual void trackClosing(int track) = 0;
    virtual void discClosing() = 0;
};

// One audio track as the recorder pulls it: exactly `blocks` blocks of CD audio.
struct AudioTrackFeed {
    int blocks = 0;
    QString title;
    QString performer;
    // Fills `count` whole blocks (count × 2,352 bytes, 16-bit little-endian stereo). False on
    // a source failure, which the feed has already reported.
    std::function<bool(std::uint8_t* bytes, int count)> read;
};

struct WriteSettings {
    bool test = false;       // simulate: run through everything, record nothing
    bool burnProof = false;
    bool closeDisc = true;
    bool closeSession = true;
    int speed = 0;           // 0: the recorder's own choice
    QString baseName;        // image recorder: the file name without extension
    bool exactName = false;  // image recorder: baseName or nothing (no number added when taken)
    // The disc's own CD-TEXT (an audio CD): the album's title and performer; each left out
    // when empty. The tracks carry theirs in their feeds.
    QString discTitle;
    QString discPerformer;
};

// A whole data track (an ISO 9660 image) of `blocks` 2,048-byte blocks, as a libburn source
// the recorder reads once.
struct DataTrackFeed {
    int blocks = 0;
    burn::burn_source* source = nullptr;
};

class Recorder {
public:
    virtual ~Recorder() = default;

    virtual QString deviceName() const = 0;
    virtual QString vendor() const = 0;
    virtual QString product() const = 0;
    virtual int maxWriteSpeed() const = 0;
    virtual bool setWriteSpeed(int speed) = 0;
    virtual bool burnProofSupported() const = 0;
    virtual bool supportsRewritable() const = 0;
    virtual bool eject() = 0;
    virtual bool load() = 0;
    virtual DiscInfo disc() = 0;

    // Whether a write with these settings can go where the recorder puts it, checked before
    // the run decodes or caches anything; Complete when it can, otherwise the failure with
    // its reason. A drive has nothing to check beyond its disc.
    virtual RunOutcome checkReady(const WriteSettings&) { return RunOutcome::complete(); }

    virtual RunOutcome writeAudio(std::vector<AudioTrackFeed>& tracks, const WriteSettings& settings,
                                  WriteProgress& progress) = 0;
    virtual RunOutcome writeData(DataTrackFeed& track, const WriteSettings& settings,
                                 WriteProgress& progress) = 0;
    virtual RunOutcome erase(bool quick) = 0;
};

} // namespace cdwriter
