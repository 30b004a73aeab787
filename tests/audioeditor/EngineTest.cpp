// The engine the control forwards to: positions, markers, edits through the control's calls,
// and long operations on a worker with their notices on the owner thread.
#include "EngineFixture.h"

#include "audioeditor/EditorEngine.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace audioeditor;
using namespace editortest;

TEST(EditorEngine, PositionsFollowTheDocument)
{
    // A fresh engine has no document: its total is zero, and editing calls fail with the
    // no-document reason.
    EditorEngine engine;
    EXPECT_EQ(engine.position().Total(), 0);
    EXPECT_FALSE(engine.Delete());
    EXPECT_EQ(engine.lastError(), QString::fromLatin1(EditorEngine::kNoDocumentText));

    EngineWith with(pattern(2, 441000));
    Position& pos = with.engine.position();
    QSignalSpy changes(&with.engine, &EditorEngine::OnChangePosition);
    // Adopting a document shows all of it in the view and starts with an empty selection at frame
    // 0.
    EXPECT_EQ(pos.Total(), 441000);
    EXPECT_EQ(pos.ViewStart(), 0);
    EXPECT_EQ(pos.ViewEnd(), 441000);
    EXPECT_EQ(pos.SelStart(), 0);
    EXPECT_EQ(pos.SelEnd(), 0);

    // Conversion truncates: 397 frames are 397000 / 44100 ≈ 9.002 ms, giving 9, and 2645956 frames
    // are 44 short of a minute, giving 59999 rather than 60000.
    const std::pair<std::int64_t, std::int64_t> times[] = {
        {0, 0}, {44100, 1000}, {397, 9}, {2645956, 59999}, {2646000, 60000}, {441000, 10000},
        {std::int64_t(1) << 50, (std::int64_t(1) << 50) / 44100 * 1000 + (std::int64_t(1) << 50) % 44100 * 1000 / 44100}};
    for (const auto& [samples, ms] : times)
        EXPECT_EQ(pos.SamplesToMs(samples), ms) << samples;

    // Ends given in reverse order are swapped, and the change raises exactly one OnChangePosition
    // notice.
    pos.setSelection(300000, 100000); // given backwards
    EXPECT_EQ(pos.SelStart(), 100000);
    EXPECT_EQ(pos.SelEnd(), 300000);
    EXPECT_EQ(changes.count(), 1);
    pos.setViewStart(400000);
    // The view end is clamped to the 441000-frame total, while a view start inside the document is
    // kept as given.
    pos.setViewEnd(500000); // beyond the end: kept inside
    EXPECT_EQ(pos.ViewStart(), 400000);
    EXPECT_EQ(pos.ViewEnd(), 441000);

    ASSERT_TRUE(with.engine.Delete());
    // Deleting the 200000-frame selection leaves 441000 − 200000 = 241000 frames, collapses the
    // selection to its start, and pulls the view end back to the new total.
    EXPECT_EQ(pos.Total(), 241000);
    EXPECT_EQ(pos.SelStart(), 100000);
    EXPECT_EQ(pos.SelEnd(), 100000);
    EXPECT_LE(pos.ViewStart(), 241000);
    EXPECT_EQ(pos.ViewEnd(), 241000);
    // Across both view moves and the delete, only one further OnChangePosition notice arrives.
    EXPECT_EQ(changes.count(), 2);
}

TEST(EditorEngine, CopyCutPasteUndoAndRedoThroughTheControlsCalls)
{
    const Channels model = pattern(2, 200000, 21);
    EngineWith with(model);
    EditorEngine& e = with.engine;
    // With nothing copied Paste fails, and the freshly adopted document has no undo step.
    EXPECT_FALSE(e.Paste());
    EXPECT_FALSE(e.CanUndo());

    e.position().setSelection(1000, 51000);
    ASSERT_TRUE(e.Copy());
    EXPECT_EQ(e.clip().length(), 50000);
    ASSERT_TRUE(e.Cut());
    e.position().setSelection(0, 0);
    ASSERT_TRUE(e.Paste());
    // Pasting 50000 frames at frame 0 selects them, so the selection ends at 50000.
    EXPECT_EQ(e.position().SelEnd(), 50000); // the pasted audio is selected
    e.position().setSelection(100, 100);
    ASSERT_TRUE(e.InsertSilence(1000));
    // With an empty selection InsertSilence adds rather than replaces: 1000 ms at 44100 Hz is
    // 44100 frames on top of the 200000 left after the cut and paste.
    EXPECT_EQ(e.position().Total(), 200000 + 44100);
    EXPECT_TRUE(e.document()->isModified());

    // The three undo steps are the insert, the paste and the cut. Copy adds none, so a fourth undo
    // fails.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(e.Undo());
    EXPECT_FALSE(e.CanUndo());
    EXPECT_FALSE(e.Undo());
    EXPECT_EQ(readAll(e.document()->state()), model);
    ASSERT_TRUE(e.Redo());
    // Redoing the cut removes its 50000 frames again: 200000 − 50000 = 150000.
    EXPECT_EQ(e.position().Total(), 150000);

    // Limiting history to one step keeps the undo of the redone cut and drops the two redo steps
    // beyond it.
    e.setUndoRedoCount(1);
    EXPECT_TRUE(e.CanUndo());
    EXPECT_FALSE(e.CanRedo()); // one step kept: the undo next to the current state
}

TEST(EditorEngine, TheClipOutlivesItsDocumentButNotItsScratchFile)
{
    const Channels model = pattern(2, 100000, 22);
    EngineWith with(model);
    EditorEngine& e = with.engine;
    const QString oldScratch = e.document()->store()->scratchPath();
    e.position().setSelection(100, 70100);
    ASSERT_TRUE(e.Copy());
    ASSERT_TRUE(e.NewFile(44100, 2));
    // Once the fixture's reference is dropped, the old scratch file must be gone, yet the paste
    // must still bring back frames 100 to 70100 exactly.
    with.folder.store.reset(); // the fixture's own handle on the old store
    EXPECT_FALSE(QFileInfo::exists(oldScratch));
    ASSERT_TRUE(e.Paste());
    Channels expected;
    for (const auto& channel : model)
        expected.emplace_back(channel.begin() + 100, channel.begin() + 70100);
    EXPECT_EQ(readAll(e.document()->state()), expected);
}

TEST(EditorEngine, MarkersAreAddedChosenDeletedAndPartOfUndo)
{
    EngineWith with(pattern(1, 100000));
    EditorEngine& e = with.engine;
    Markers& markers = e.markers();
    EXPECT_EQ(markers.Count(), 0);
    EXPECT_EQ(markers.Label(), QString());

    // Add takes a start and a length: 44100 + 22050 ends at 66150, the selection that GoToMarker
    // sets later.
    ASSERT_TRUE(markers.Add(44100, 22050, "0:01.000-0:01.500 (Maker1)", "", "first"));
    ASSERT_TRUE(markers.Add(0, 100, "0:00.000-0:00.002 (Maker2)", "", "second", 1, 2, 3, 4));
    // 90000 + 20000 = 110000 runs past the 100000-frame document, so this marker is refused.
    EXPECT_FALSE(markers.Add(90000, 20000, "past the end", "", ""));
    // Indexes run from 1 to Count, so 3 is out of range with two markers, and setIndex(Count())
    // picks the second marker.
    EXPECT_FALSE(markers.setIndex(3));
    EXPECT_EQ(markers.Count(), 2);

    ASSERT_TRUE(markers.setIndex(markers.Count()));
    EXPECT_EQ(markers.Label(), "0:00.000-0:00.002 (Maker2)");
    EXPECT_EQ(markers.Text(), "second");
    EXPECT_EQ(markers.current()->values[3], 4);

    ASSERT_TRUE(e.position().GoToMarker(1));
    EXPECT_EQ(e.position().SelStart(), 44100);
    EXPECT_EQ(e.position().SelEnd(), 66150);
    EXPECT_EQ(markers.Index(), 1);
    EXPECT_EQ(markers.Text(), "first");
    // There is no marker 0 when numbering starts at 1, so going there is refused.
    EXPECT_FALSE(e.position().GoToMarker(0));

    ASSERT_TRUE(markers.Delete());
    EXPECT_EQ(markers.Count(), 1);
    // Deleting the current marker (the first) makes the one after it current.
    EXPECT_EQ(markers.Text(), "second"); // the one after became current
    ASSERT_TRUE(markers.RemoveAll());
    EXPECT_EQ(markers.Count(), 0);
    EXPECT_FALSE(markers.Delete());

    // Two undos bring back what RemoveAll and Delete took, leaving both markers.
    ASSERT_TRUE(e.Undo());
    ASSERT_TRUE(e.Undo());
    EXPECT_EQ(markers.Count(), 2);
}

TEST(EditorEngine, ALongOperationReportsOnTheOwnerThreadAndRefusesASecond)
{
    EngineWith with(pattern(2, 300000, 5));
    EditorEngine& e = with.engine;
    std::vector<int> percents;
    std::vector<std::thread::id> threads;
    int ended = 0;
    QObject::connect(&e, &EditorEngine::OnBlockOperation, [&](qint16 p) {
        percents.push_back(p);
        threads.push_back(std::this_thread::get_id());
    });
    QObject::connect(&e, &EditorEngine::OnEndOperation, [&] { ++ended; });

    std::atomic<bool> release{false};
    // The job reports 10 % and then spins until the test releases it, so the checks made meanwhile
    // see the engine busy.
    ASSERT_TRUE(e.runOperation("Hold", [&](const DocumentState& s, const EditOps::Progress& p) {
        p(10);
        while (!release)
            std::this_thread::yield();
        return EditOps::reverse(s, p);
    }));
    EXPECT_TRUE(e.isBusy());
    // Everything that would change the document waits; reading and selecting do not.
    EXPECT_FALSE(e.Reverse());
    EXPECT_EQ(e.lastError(), QString::fromLatin1(EditorEngine::kBusyText));
    EXPECT_FALSE(e.Delete());
    EXPECT_FALSE(e.markers().Add(0, 10, "", "", ""));
    EXPECT_FALSE(e.CanUndo());
    // Selecting still works while busy because it does not change the audio.
    e.position().setSelection(5, 10);
    EXPECT_EQ(e.position().SelEnd(), 10);

    release = true;
    ASSERT_TRUE(spinUntil([&] { return ended == 1; }));
    EXPECT_FALSE(e.isBusy());
    ASSERT_FALSE(percents.empty());
    EXPECT_EQ(percents.front(), 10);
    EXPECT_EQ(percents.back(), 100);
    // Every progress notice, though raised from the job, is delivered on the test's own thread.
    for (const auto id : threads)
        EXPECT_EQ(id, std::this_thread::get_id());
    // The committed result becomes one undo step labelled with the name given to runOperation.
    EXPECT_TRUE(e.CanUndo());
    EXPECT_EQ(e.document()->history().undoDescription(), "Hold");
}

TEST(EditorEngine, MixRunsAsAnOperationAndCommitsItsResult)
{
    const Channels model = pattern(1, 100000, 8);
    EngineWith with(model);
    EditorEngine& e = with.engine;
    e.position().setSelection(0, 1000);
    ASSERT_TRUE(e.Copy());
    e.position().setSelection(50000, 50000);
    QSignalSpy ended(&e, &EditorEngine::OnEndOperation);
    // Mixes the 1000 copied frames in at the empty selection, half of each, so frames 50000 to
    // 50999 become 0.5 × the old audio plus 0.5 × frames 0 to 999.
    ASSERT_TRUE(e.Mix(50, 50));
    ASSERT_TRUE(spinUntil([&] { return ended.count() == 1; }));
    const auto got = readAll(e.document()->state());
    for (int i = 0; i < 1000; ++i)
        ASSERT_NEAR(got[0][std::size_t(50000 + i)], model[0][std::size_t(50000 + i)] * 0.5f + model[0][std::size_t(i)] * 0.5f,
                    1e-6f);
    // The frames just before and after the mixed span stay untouched, and the selection grows to
    // cover the 1000 mixed frames.
    EXPECT_EQ(got[0][49999], model[0][49999]);
    EXPECT_EQ(got[0][51000], model[0][51000]);
    EXPECT_EQ(e.position().SelStart(), 50000);
    EXPECT_EQ(e.position().SelEnd(), 51000);
}

TEST(EditorEngine, ACancelledOrFailedOperationCommitsNothing)
{
    const Channels model = pattern(2, 100000, 6);
    EngineWith with(model);
    EditorEngine& e = with.engine;
    QSignalSpy ended(&e, &EditorEngine::OnEndOperation);
    QSignalSpy failed(&e, &EditorEngine::operationFailed);

    std::atomic<bool> started{false};
    // The job loops until the progress callback returns false, which is how it learns of
    // cancelOperation, and then throws Cancelled.
    ASSERT_TRUE(e.runOperation("Endless", [&](const DocumentState& s, const EditOps::Progress& p) {
        started = true;
        for (int i = 0;; i = (i + 1) % 100)
            if (!p(i))
                throw EditOps::Cancelled();
        return s;
    }));
    ASSERT_TRUE(spinUntil([&] { return started.load(); }));
    e.cancelOperation();
    ASSERT_TRUE(spinUntil([&] { return ended.count() == 1; }));
    // A cancel ends the operation without raising operationFailed and without an undo step.
    EXPECT_EQ(failed.count(), 0);
    EXPECT_FALSE(e.CanUndo());

    // An exception from the job ends the operation, passes its message to operationFailed and
    // leaves the document as it was.
    ASSERT_TRUE(e.runOperation("Broken", [](const DocumentState&, const EditOps::Progress&) -> DocumentState {
        throw BlockStoreError("Cannot write the scratch file: No space left on device");
    }));
    ASSERT_TRUE(spinUntil([&] { return ended.count() == 2; }));
    ASSERT_EQ(failed.count(), 1);
    EXPECT_EQ(failed.at(0).at(0).toString(), "Cannot write the scratch file: No space left on device");
    EXPECT_EQ(readAll(e.document()->state()), model);
    EXPECT_FALSE(e.CanUndo());

    // A new document stops a running operation; its result never arrives.
    ASSERT_TRUE(e.Reverse());
    // A new document clears the busy state at once. The processEvents call lets any queued result
    // arrive, and the zero total and new rate show it was dropped.
    ASSERT_TRUE(e.NewFile(22050, 1));
    EXPECT_FALSE(e.isBusy());
    QCoreApplication::processEvents();
    EXPECT_EQ(e.position().Total(), 0);
    EXPECT_EQ(e.document()->state().sampleRate, 22050);
}

// An operation that stays on one percentage for a while (an hour of reverb moves a percent
// every few seconds) still reports about ten times a second, so the window sees it alive.
TEST(EditorEngine, ALongOperationOnOnePercentageStillReportsEveryTenthOfASecond)
{
    EngineWith with(pattern(1, 1000, 5));
    EditorEngine& e = with.engine;
    int notices = 0;
    int ended = 0;
    QObject::connect(&e, &EditorEngine::OnBlockOperation, [&](qint16) { ++notices; });
    QObject::connect(&e, &EditorEngine::OnEndOperation, [&] { ++ended; });
    // The job reports the same 7 % for 450 ms, so any notice after the first comes from time-based
    // repeats, not from a changing percentage.
    ASSERT_TRUE(e.runOperation("Slow", [](const DocumentState& s, const EditOps::Progress& p) {
        // The work's own clock: it reports 7 % over and over for 450 ms.
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 450)
            if (!p(7))
                throw EditOps::Cancelled();
        return s;
    }));
    ASSERT_TRUE(spinUntil([&] { return ended == 1; }));
    // One at once, then one a tenth of a second: four or more in 450 ms of reporting; the lower
    // bound leaves room for a busy machine that lets the worker run late.
    EXPECT_GE(notices, 3);
    // The upper bound of 10 would catch notices sent on every one of the job's many repeated calls
    // instead of about ten a second.
    EXPECT_LE(notices, 10);
}
