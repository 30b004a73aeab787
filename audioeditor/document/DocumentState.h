#pragma once

// DocumentState: everything an undo step restores, as one cheap value: the channels (one
// Sequence each, all of one length), the sample rate, the markers and the selection. Copying a
// state copies block lists (a few thousand pointers for an hour of stereo), never samples, so
// the undo history, a job's snapshot and the playback feed each hold their own copy.
//
// Positions are frames ("samples" in the control's calls). The selection is [selStart,
// selEnd); an empty selection (selStart == selEnd) is the cursor. Every operation acts on the
// selection, or on the whole document when the selection is empty: target() says which range.
//
// A value: any thread may use its own copy; blocks are safe to share.

#include "audioeditor/document/Sequence.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace audioeditor {

// A named region of the document: start and length in frames, a label, a note, a text and four
// integers the caller keeps for itself.
struct Marker {
    std::int64_t start = 0;
    std::int64_t length = 0;
    QString label;
    QString note;
    QString text;
    std::int32_t values[4] = {0, 0, 0, 0};

    friend bool operator==(const Marker&, const Marker&) = default;
};

// What Copy holds and Paste takes: channels of shared blocks at a sample rate.
struct Clip {
    int sampleRate = 0;
    std::vector<Sequence> channels;

    std::int64_t length() const { return channels.empty() ? 0 : channels.front().length(); }
    bool empty() const { return length() == 0; }
};

struct FrameRange {
    std::int64_t start = 0;
    std::int64_t end = 0;
    std::int64_t length() const { return end - start; }
};

class DocumentState {
public:
    std::shared_ptr<BlockStore> store; // where the channels' blocks and new ones live
    int sampleRate = 44100;
    std::vector<Sequence> channels;
    std::vector<Marker> markers;
    std::int64_t selStart = 0;
    std::int64_t selEnd = 0;
    int currentMarker = 0; // 1-based index of the current marker, 0 for none

    std::int64_t length() const { return channels.empty() ? 0 : channels.front().length(); }
    int channelCount() const { return int(channels.size()); }
    bool hasSelection() const { return selEnd > selStart; }
    // The selection, or the whole document when nothing is selected.
    FrameRange target() const { return hasSelection() ? FrameRange{selStart, selEnd} : FrameRange{0, length()}; }
    // Puts the selection inside [0, length()] with start ≤ end.
    void clampSelection();

    // Every block the state holds, each once (for sizing undo steps and the journal).
    std::vector<const SampleBlock*> distinctBlocks() const;

    // An empty document of `channels` channels.
    static DocumentState empty(std::shared_ptr<BlockStore> store, int sampleRate, int channels);
};

} // namespace audioeditor
