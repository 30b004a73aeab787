/*
 * The DocumentState members defined out of line: clamping the selection, listing each shared block
 * once, and making an empty state.
 */
#include "audioeditor/document/DocumentState.h"

#include <algorithm>

namespace audioeditor {

void DocumentState::clampSelection()
{
    const std::int64_t total = length();
    selStart = std::clamp<std::int64_t>(selStart, 0, total);
    selEnd = std::clamp<std::int64_t>(selEnd, 0, total);
    // Both ends are clamped before the swap, so the result stays inside the document: 900 and 100
    // on 500 frames become 100 and 500.
    if (selEnd < selStart)
        std::swap(selStart, selEnd);
}

std::vector<const SampleBlock*> DocumentState::distinctBlocks() const
{
    std::vector<const SampleBlock*> blocks;
    for (const Sequence& channel : channels)
        for (const BlockPtr& b : channel.blocks())
            blocks.push_back(b.get());
    // Sorting by address puts repeats of one block side by side, which unique() needs.
    std::sort(blocks.begin(), blocks.end());
    blocks.erase(std::unique(blocks.begin(), blocks.end()), blocks.end());
    return blocks;
}

DocumentState DocumentState::empty(std::shared_ptr<BlockStore> store, int sampleRate, int channels)
{
    DocumentState state;
    state.store = std::move(store);
    state.sampleRate = sampleRate;
    // A negative count gives no channels.
    state.channels.resize(std::size_t(std::max(channels, 0)));
    return state;
}

} // namespace audioeditor
