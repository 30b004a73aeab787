// The document: undo bounded by count, the modified flag, selections that are no undo steps.
#include "DocumentFixture.h"

#include "audioeditor/document/Document.h"
#include "audioeditor/effects/EditOps.h"

#include <gtest/gtest.h>

using namespace audioeditor;
using namespace editortest;

TEST(Document, UndoIsBoundedByTheStepCountAndSelectionsAreNoSteps)
{
    StoreFolder folder;
    Document doc(folder.int16Document(pattern(1, 100000)));
    doc.setUndoSteps(3);
    for (int i = 0; i < 5; ++i) {
        doc.setSelection(0, 1000);
        doc.setSelection(10, 20); // only the last selection counts, and makes no step
        doc.commit(EditOps::erase(doc.state()), QStringLiteral("Delete %1").arg(i));
    }
    EXPECT_EQ(doc.state().length(), 100000 - 50);
    EXPECT_EQ(doc.history().undoDescription(), QStringLiteral("Delete 4"));
    int undone = 0;
    while (doc.undo())
        ++undone;
    EXPECT_EQ(undone, 3);
    EXPECT_EQ(doc.state().length(), 100000 - 20);
    int redone = 0;
    while (doc.redo())
        ++redone;
    EXPECT_EQ(redone, 3);
    EXPECT_EQ(doc.state().length(), 100000 - 50);
}

TEST(Document, TheModifiedFlagFollowsTheContent)
{
    StoreFolder folder;
    Document doc(folder.int16Document(pattern(1, 10000)));
    EXPECT_FALSE(doc.isModified());
    doc.setSelection(0, 100);
    EXPECT_FALSE(doc.isModified());
    doc.commit(EditOps::erase(doc.state()), "Delete");
    EXPECT_TRUE(doc.isModified());
    doc.undo();
    EXPECT_FALSE(doc.isModified());
    doc.redo();
    EXPECT_TRUE(doc.isModified());
    doc.markSaved();
    EXPECT_FALSE(doc.isModified());
    doc.undo();
    EXPECT_TRUE(doc.isModified());
    // A new edit after an undo: the saved content cannot come back by redo any more.
    doc.commit(EditOps::insertSilence(doc.state(), 10), "Silence");
    EXPECT_FALSE(doc.canRedo());
    EXPECT_TRUE(doc.isModified());
}

TEST(Document, SelectionsStayInsideTheDocument)
{
    StoreFolder folder;
    Document doc(folder.int16Document(pattern(1, 1000)));
    doc.setSelection(900, -5);
    EXPECT_EQ(doc.state().selStart, 0);
    EXPECT_EQ(doc.state().selEnd, 900);
    doc.setSelection(500, 5000);
    EXPECT_EQ(doc.state().selEnd, 1000);
    doc.commit(EditOps::erase(doc.state()), "Delete");
    EXPECT_EQ(doc.state().selStart, 500);
    EXPECT_EQ(doc.state().selEnd, 500);
}

TEST(Document, UndoIsBoundedByTheScratchItHolds)
{
    StoreFolder folder;
    // Each step replaces the whole document: every undo step holds 2 blocks (256 KiB) of its own.
    UndoHistory history(100, 3 * 2 * BlockStore::kUnitBytes);
    DocumentState current = folder.int16Document(pattern(1, 2 * SampleBlock::kMaxFrames, 1));
    for (unsigned i = 2; i < 8; ++i) {
        DocumentState next = folder.int16Document(pattern(1, 2 * SampleBlock::kMaxFrames, i));
        history.push(current, next, "Replace");
        current = std::move(next);
    }
    EXPECT_EQ(history.undoSteps(), 3);
    EXPECT_EQ(history.heldBytes(), 3 * 2 * BlockStore::kUnitBytes);
    // The blocks of the dropped steps are free again: 3 steps and the current state remain.
    EXPECT_EQ(folder.store->stats().blocks, 4 * 2);
}
