#pragma once

// DocumentFrames: a range of a document state read out as interleaved float frames, in
// chunks, optionally converted to another rate and channel count on the way (libsoxr through
// decoders::FormatConverter: a mono output takes the mean of the channels, more channels
// repeat the ones there are). The converted length is exactly the range's length at the new
// rate, rounded. Writers and PasteFromFile read through it.
//
//   DocumentFrames frames(state, state.target(), 48000, 2);
//   std::vector<float> chunk;
//   while (frames.next(chunk)) write(chunk.data(), chunk.size() / 2);
//
// - The state is a copy (blocks are shared, never copied). Reads may throw BlockStoreError
//   (scratch file unreadable); the caller reports it.
// - One thread at a time.

#include "audioeditor/document/DocumentState.h"
#include "decoders/FormatConverter.h"

#include <memory>
#include <vector>

namespace audioeditor::formats {

class DocumentFrames {
public:
    DocumentFrames(DocumentState state, FrameRange range, int outRate = 0, int outChannels = 0);

    int sampleRate() const { return m_outRate; }
    int channels() const { return m_outChannels; }
    std::int64_t totalFrames() const { return m_total; }
    std::int64_t framesRead() const { return m_position - m_range.start; }
    int percent() const;

    // The next chunk (replacing `out`'s content); false when there is nothing more.
    bool next(std::vector<float>& out);

    // True when every sample of the range is stored as 16 bits and no conversion is asked:
    // then nextInt16() gives the very samples, without a trip through float.
    bool int16Exact() const { return m_int16Exact; }
    bool nextInt16(std::vector<std::int16_t>& out);

private:
    DocumentState m_state;
    FrameRange m_range;
    int m_outRate;
    int m_outChannels;
    std::int64_t m_total;
    std::int64_t m_position;
    bool m_finished = false;
    bool m_int16Exact = false;
    std::unique_ptr<decoders::FormatConverter> m_converter;
    std::vector<float> m_channel;
    std::vector<float> m_interleaved;
    std::vector<std::int16_t> m_channel16;
};

} // namespace audioeditor::formats
