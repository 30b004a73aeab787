#pragma once

// DocumentBuilder: turns decoded audio into a document's channels. A file reader feeds it
// interleaved frames in chunks of any size; every 65,536 frames of a channel become a block
// (written to the store, summaries computed once, right there), so opening reads the file once
// and never holds more than one block per channel. The blocks go to the scratch file only, not
// through the store's cache (SampleBlock::storedInt16).
//
//   DocumentBuilder builder(store, 44100, 2, SampleFormat::Int16);  // a 16-bit source
//   while (decoder gives chunk) builder.appendInt16(chunk, frames);
//   DocumentState state = builder.finish();
//
// - The storage type is the source's: an Int16 builder keeps int16 blocks (appendFloat() is
//   refused with std::logic_error), a Float32 builder stores float and also takes int16.
// - Failure: a scratch file that cannot take a block throws BlockStoreError; the frames given
//   before it stay in the builder, the caller drops the builder and reports the reason.
// - One thread at a time (the thread that opens the file, usually a job's worker).

#include "audioeditor/document/DocumentState.h"

#include <cstdint>
#include <vector>

namespace audioeditor {

class DocumentBuilder {
public:
    DocumentBuilder(std::shared_ptr<BlockStore> store, int sampleRate, int channels, SampleFormat format);

    void appendInt16(const std::int16_t* interleaved, std::int64_t frames);
    void appendFloat(const float* interleaved, std::int64_t frames);
    std::int64_t frames() const { return m_frames; }

    // The channels so far, with nothing selected (a short last block is balanced with the one
    // before it). The builder is empty afterwards.
    DocumentState finish();

private:
    template <typename T>
    void append(const T* interleaved, std::int64_t frames);
    void flush();

    std::shared_ptr<BlockStore> m_store;
    DocumentState m_state;
    SampleFormat m_format;
    std::vector<std::vector<std::int16_t>> m_int16; // the pending block, per channel
    std::vector<std::vector<float>> m_float;
    int m_pending = 0;                  // frames in the pending block
    std::int64_t m_frames = 0;
};

} // namespace audioeditor
