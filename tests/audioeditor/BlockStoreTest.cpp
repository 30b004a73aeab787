// The scratch store: what is kept as int16, what the cache holds, when slots go and come back,
// and what a full disk does.
#include "DocumentFixture.h"

#include "audioeditor/document/Document.h"
#include "audioeditor/effects/EditOps.h"
#include "support/FileSizeLimit.h"

#include <QFileInfo>
#include <gtest/gtest.h>

using namespace audioeditor;
using namespace editortest;

namespace {

bool allBlocks(const DocumentState& state, SampleFormat format)
{
    for (const Sequence& channel : state.channels)
        for (const BlockPtr& b : channel.blocks())
            if (b->format() != format)
                return false;
    return true;
}

} // namespace

TEST(BlockStore, SixteenBitAudioStaysSixteenBitThroughSplicesAndComputedAudioIsFloat)
{
    StoreFolder folder;
    Document doc(folder.int16Document(pattern(2, 300000)));
    EXPECT_TRUE(allBlocks(doc.state(), SampleFormat::Int16));
    // An int16 block takes one 128 KiB unit: half the scratch space of float.
    EXPECT_EQ(doc.state().channels[0].blocks()[0]->slotBytes(), BlockStore::kUnitBytes);

    doc.setSelection(12345, 98765);
    Clip clip;
    doc.commit(EditOps::cut(doc.state(), &clip), "Cut");
    doc.setSelection(200000, 200000);
    doc.commit(EditOps::paste(doc.state(), clip), "Paste");
    doc.setSelection(1000, 70000);
    doc.commit(EditOps::reverse(doc.state()), "Reverse");
    doc.commit(EditOps::insertSilence(doc.state(), 5000), "Silence");
    EXPECT_TRUE(allBlocks(doc.state(), SampleFormat::Int16));

    doc.setSelection(0, 1000);
    doc.commit(EditOps::mix(doc.state(), clip, 50, 50), "Mix");
    bool anyFloat = false;
    for (const BlockPtr& b : doc.state().channels[0].blocks())
        anyFloat |= b->format() == SampleFormat::Float32;
    EXPECT_TRUE(anyFloat);
}

TEST(BlockStore, TheCacheStaysInItsBoundAndEvictedBlocksReadBackRight)
{
    StoreFolder folder(512); // four int16 blocks
    const Channels model = pattern(2, 20 * SampleBlock::kMaxFrames, 9);
    const DocumentState state = folder.int16Document(model);
    auto stats = folder.store->stats();
    EXPECT_LE(stats.cachedBytes, 512 * 1024);
    EXPECT_EQ(stats.blocks, 40);
    EXPECT_EQ(stats.slotBytes, 40 * BlockStore::kUnitBytes);
    EXPECT_GE(stats.bytesWritten, 40 * 2 * SampleBlock::kMaxFrames);

    EXPECT_EQ(readAll(state), model);
    stats = folder.store->stats();
    EXPECT_GE(stats.reads, 36); // most came back from the file
    EXPECT_LE(stats.cachedBytes, 512 * 1024);

    // The summaries were made from the same samples.
    const BlockPtr& first = state.channels[1].blocks()[0];
    float lo = 1, hi = -1;
    for (int i = 0; i < SampleBlock::kSummaryFrames; ++i) {
        lo = std::min(lo, model[1][std::size_t(i)]);
        hi = std::max(hi, model[1][std::size_t(i)]);
    }
    ASSERT_EQ(first->summaries().size(), std::size_t(SampleBlock::kMaxFrames / SampleBlock::kSummaryFrames));
    EXPECT_EQ(first->summaries()[0].min, lo);
    EXPECT_EQ(first->summaries()[0].max, hi);
    EXPECT_GT(first->summary().rms, 0.5f); // uniform noise: about 0.577
    EXPECT_LT(first->summary().rms, 0.65f);
}

TEST(BlockStore, ABlockFreesItsSlotWhenItsLastStateGoesAndTheScratchFileGoesWithTheStore)
{
    QString scratch;
    {
        StoreFolder folder;
        scratch = folder.store->scratchPath();
        EXPECT_TRUE(QFileInfo::exists(scratch));
        Document doc(folder.int16Document(pattern(1, 10 * SampleBlock::kMaxFrames)));
        doc.setUndoSteps(2);
        EXPECT_EQ(folder.store->stats().blocks, 10);

        doc.setSelection(0, 4 * SampleBlock::kMaxFrames);
        doc.commit(EditOps::erase(doc.state()), "Delete");
        EXPECT_EQ(folder.store->stats().blocks, 10); // the undo step still holds them
        doc.setSelection(0, SampleBlock::kMaxFrames);
        doc.commit(EditOps::erase(doc.state()), "Delete");
        doc.setSelection(0, SampleBlock::kMaxFrames);
        doc.commit(EditOps::erase(doc.state()), "Delete");
        // Two steps kept: the state with 9 blocks and the one with 6 remain besides the current
        // 4; the first four blocks went with the oldest step.
        EXPECT_EQ(folder.store->stats().blocks, 6);
        const auto fileBefore = folder.store->stats().fileBytes;

        doc.setUndoSteps(0);
        EXPECT_FALSE(doc.canUndo());
        EXPECT_EQ(folder.store->stats().blocks, 4);
        EXPECT_EQ(folder.store->stats().slotBytes, 4 * BlockStore::kUnitBytes);
        EXPECT_LT(folder.store->stats().fileBytes, fileBefore);

        // Freed units are used again before the file grows.
        const auto units = std::int64_t(QFileInfo(scratch).size()) / BlockStore::kUnitBytes;
        doc.setSelection(0, 0);
        doc.commit(EditOps::insertSilence(doc.state(), 3 * SampleBlock::kMaxFrames + 10), "Silence");
        EXPECT_LE(std::int64_t(QFileInfo(scratch).size()) / BlockStore::kUnitBytes, units);
    }
    EXPECT_FALSE(QFileInfo::exists(scratch));
}

TEST(BlockStore, AFullDiskFailsTheEditAndLeavesTheDocumentAsItWas)
{
    StoreFolder folder;
    const Channels model = pattern(2, 200000, 11);
    Document doc(folder.int16Document(model));
    doc.setSelection(1000, 150000);
    const auto fileSize = QFileInfo(folder.store->scratchPath()).size();
    {
        testsupport::FileSizeLimit limit{rlim_t(fileSize)};
        EXPECT_THROW(EditOps::reverse(doc.state()), BlockStoreError);
    }
    EXPECT_EQ(readAll(doc.state()), model);
    EXPECT_FALSE(doc.canUndo());
    // The store works on once there is room again.
    doc.commit(EditOps::reverse(doc.state()), "Reverse");
    EXPECT_TRUE(doc.canUndo());
}

TEST(BlockStore, AnUnusableFolderIsAClearError)
{
    try {
        BlockStore::create(QStringLiteral("/proc/no-such-place/Temp"), 100);
        FAIL() << "made a store where no file can be";
    } catch (const BlockStoreError& e) {
        EXPECT_NE(std::string(e.what()).find("/proc/no-such-place/Temp"), std::string::npos) << e.what();
    }
}
