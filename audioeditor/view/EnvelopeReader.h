#pragma once

// EnvelopeReader: the minimum and maximum of each pixel column of one channel, read at the
// cheapest level that is still exact enough for the zoom:
//
// - a column of 256 frames or more reads summaries only: the whole-block summary of every
//   block the column covers entirely, the 256-frame summaries of the blocks it cuts through
//   (a 256-frame group the column only partly covers counts whole: at this zoom it is at most
//   one pixel's width);
// - a column of fewer frames reads the samples of the visible range once (at most 256 frames
//   per column, so a 1,000-pixel view reads at most 256,000 samples per channel).
//
// So the cost of a column depends on the zoom, never on the document's length: an hour draws
// as fast as a second. `clipped` is set where a sample exceeds full scale (|x| > 1, possible
// in float blocks only). Columns past the end of the channel are `empty`.
//
//   auto columns = EnvelopeReader::read(channel, g.firstFrame(), g.framesPerPixel(), width);
//
// Failure: a block that cannot be read back from the scratch file throws BlockStoreError
// (summaries need no reads). Any thread, on its own Sequence copy.

#include "audioeditor/document/Sequence.h"

#include <cstdint>
#include <vector>

namespace audioeditor {

struct ColumnEnvelope {
    float min = 0;
    float max = 0;
    bool clipped = false;
    bool empty = true;
};

class EnvelopeReader {
public:
    // Column c covers frames [first + c·framesPerColumn, first + (c+1)·framesPerColumn);
    // framesPerColumn ≥ 1.
    static std::vector<ColumnEnvelope> read(const Sequence& channel, std::int64_t first, double framesPerColumn,
                                            int columns);
    // The first frame of column c (clamped to [0, length]).
    static std::int64_t columnStart(std::int64_t first, double framesPerColumn, int column, std::int64_t length);

private:
    static void fromSummaries(const Sequence& channel, std::int64_t first, double fpc, std::vector<ColumnEnvelope>& out);
    static void fromSamples(const Sequence& channel, std::int64_t first, double fpc, std::vector<ColumnEnvelope>& out);
};

} // namespace audioeditor
