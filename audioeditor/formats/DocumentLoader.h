#pragma once

// loadDocument: decodes a whole file into a document's channels (DocumentBuilder), once, with
// the summaries made on the way. 16-bit and narrower PCM, and MPEG audio (decoded to 16 bits),
// stays 16-bit in its blocks; every
// other source is kept as float, so nothing loses precision.
//
// - With a target rate and channel count (PasteFromFile, MixFromFile) the frames are
//   converted on the way (libsoxr; channels as decoders::FormatConverter maps them), always
//   kept as float.
// - A file that breaks off (a read error after some frames, or fewer frames than its header
//   announces, or than LoadTarget::declaredFrames; for compressed
//   files, whose durations are estimates, clearly fewer) loads what is there; `warning` says so. A file that gives nothing readable at
//   all, or a scratch file that fills up, is a failure: `error` set, no state.
// - `progress` (percent 0..100) after each chunk when the length is known; `cancelled` is
//   asked after each chunk and ends the load as a failure.
// - Any one thread (a job's worker); the store locks itself.

#include "audioeditor/document/DocumentState.h"
#include "decoders/AudioReader.h"

#include <QString>

#include <functional>
#include <optional>

namespace audioeditor::formats {

struct LoadTarget {
    int sampleRate = 0; // 0: the file's own
    int channels = 0;   // 0: the file's own
    std::int64_t declaredFrames = -1; // what the header announces, when the reader does not say
};

struct LoadResult {
    std::optional<DocumentState> state;
    QString error;   // why there is no state
    QString warning; // a state with less than the whole file
};

LoadResult loadDocument(decoders::AudioReader& reader, const std::shared_ptr<BlockStore>& store,
                        LoadTarget target = {}, const std::function<void(int)>& progress = {},
                        const std::function<bool()>& cancelled = {});

} // namespace audioeditor::formats
