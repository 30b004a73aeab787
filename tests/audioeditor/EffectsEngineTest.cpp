// The Effects object on the engine: each call a long operation with progress, one undo step
// that restores the document exactly, a Stop that commits nothing, refusals with a reason; and
// the command line's parsing of effect calls and selections.
#include "EngineFixture.h"

#include "audioeditor/EditorEngine.h"
#include "audioeditor/effects/EffectCommand.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <iostream>

using namespace audioeditor;
using namespace editortest;

// Seven effects run in turn on one engine. Each is started asynchronously and must hold the engine
// busy, report progress ending at 100, and undo in a single step back to the exact samples and
// selection.
TEST(EditorEffectsEngine, EachCallIsOneUndoableOperation)
{
    Channels model = pattern(2, 300000);
    for (auto& channel : model) // a pause for Delete Silence
        std::fill(channel.begin() + 150000, channel.begin() + 170000, 0.0f);
    EngineWith with(model);
    EditorEngine& engine = with.engine;
    Effects& fx = engine.effects();
    // The selection contains the zeroed run (frames 150000 to 170000), so Delete Silence has
    // something to remove and changes the audio like the other cases.
    engine.position().setSelection(100000, 200000);

    struct Case {
        const char* name;
        std::function<bool()> call;
    };
    const Case cases[] = {
        {"Amplify", [&] { return fx.Amplify(150); }},
        {"Reverb", [&] { return fx.Reverb(25, 40, 8, 60, 8000, 5); }},
        {"Stretch", [&] { return fx.Stretch(80); }},
        {"LowPass", [&] { return fx.LowPass(882, 100); }},
        {"FFTFilter", [&] { return fx.FFTFilter(std::vector<float>(512, 0.5f)); }},
        {"MixChannels", [&] { return fx.MixChannels(30, 40, 40, 30); }},
        {"DeleteSilence", [&] { return fx.DeleteSilence(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QSignalSpy ended(&engine, &EditorEngine::OnEndOperation);
        QSignalSpy progress(&engine, &EditorEngine::OnBlockOperation);
        // A true return only means the job was started; the result arrives later through
        // OnEndOperation, so the checks after the wait see the committed document.
        ASSERT_TRUE(c.call()) << engine.lastError().toStdString();
        EXPECT_TRUE(engine.isBusy());
        // Invert is refused while the first job runs, and the busy text becomes the reason.
        EXPECT_FALSE(fx.Invert()); // one operation at a time
        EXPECT_EQ(engine.lastError(), QString::fromLatin1(EditorEngine::kBusyText));
        ASSERT_TRUE(spinUntil([&] { return ended.count() == 1; }));
        EXPECT_FALSE(engine.isBusy());
        EXPECT_NE(with.samples(), model);
        EXPECT_GE(progress.count(), 1);
        // The last progress notice must carry 100, so the job is seen to finish rather than stop
        // part way.
        EXPECT_EQ(progress.last().at(0).value<qint16>(), 100);
        ASSERT_TRUE(engine.CanUndo());
        ASSERT_TRUE(engine.Undo());
        EXPECT_EQ(with.samples(), model); // the old blocks, bit for bit
        // After the single undo nothing is left to undo, which shows the effect committed exactly
        // one step.
        EXPECT_FALSE(engine.CanUndo());
        EXPECT_EQ(engine.position().SelStart(), 100000);
        EXPECT_EQ(engine.position().SelEnd(), 200000);
    }

    // InsertSilence is a splice: done when the call returns, and undone the same way.
    ASSERT_TRUE(fx.InsertSilence(340));
    // 340 ms at 44100 Hz is 0.34 × 44100 = 14994 frames, and they replace the 100000-frame
    // selection, so the total becomes 300000 − 100000 + 14994 = 214994.
    EXPECT_EQ(engine.position().Total(), 300000 - 100000 + 14994);
    ASSERT_TRUE(engine.Undo());
    EXPECT_EQ(with.samples(), model);
}

TEST(EditorEffectsEngine, StopLeavesTheDocumentAsItWas)
{
    // A minute of stereo under the reverb: long enough to be stopped half way.
    const Channels model = pattern(2, 60 * 44100);
    EngineWith with(model);
    EditorEngine& engine = with.engine;
    QSignalSpy ended(&engine, &EditorEngine::OnEndOperation);
    QSignalSpy failed(&engine, &EditorEngine::operationFailed);
    QSignalSpy progress(&engine, &EditorEngine::OnBlockOperation);
    ASSERT_TRUE(engine.effects().Reverb(25, 40, 8, 60, 8000, 5));
    // Waiting for a report of at least 1 % puts the cancel after the job has begun its work, not
    // before it is scheduled.
    ASSERT_TRUE(spinUntil([&] { return progress.count() > 0 && progress.last().at(0).value<qint16>() >= 1; }));
    QElapsedTimer clock;
    clock.start();
    engine.cancelOperation();
    ASSERT_TRUE(spinUntil([&] { return ended.count() == 1; }));
    // The stop latency is only printed, because a timing assertion on a shared machine would fail
    // at random.
    std::cout << "stop took " << clock.elapsed() << " ms after the call (machine shared, not asserted)\n";
    // A stop is not a failure: operationFailed stays silent, no undo step appears and the samples
    // match the model exactly.
    EXPECT_EQ(failed.count(), 0);
    EXPECT_FALSE(engine.CanUndo());
    EXPECT_EQ(with.samples(), model);
}

TEST(EditorEffectsEngine, RefusalsSayWhy)
{
    // An engine with no adopted document refuses effects and gives the missing document as the
    // reason.
    EditorEngine empty;
    EXPECT_FALSE(empty.effects().Amplify(150));
    EXPECT_EQ(empty.lastError(), QString::fromLatin1(EditorEngine::kNoDocumentText));

    EngineWith with(pattern(1, 10000));
    EditorEngine& engine = with.engine;
    // A zero stretch percentage is refused at call time, before any job starts, with some
    // non-empty reason.
    EXPECT_FALSE(engine.effects().Stretch(0));
    EXPECT_FALSE(engine.lastError().isEmpty());
    // An unknown effect name passed through apply is refused, and the reason quotes the name.
    EXPECT_FALSE(engine.effects().apply(QStringLiteral("Wobble"), {}));
    EXPECT_TRUE(engine.lastError().contains(QStringLiteral("Wobble")));

    // Known only once the job sees the document: a mono document cannot mix stereo channels.
    QSignalSpy ended(&engine, &EditorEngine::OnEndOperation);
    QSignalSpy failed(&engine, &EditorEngine::operationFailed);
    // The mono document only shows up as a problem inside the job, so the call itself succeeds and
    // the refusal arrives as one operationFailed signal with nothing committed.
    ASSERT_TRUE(engine.effects().MixChannels(30, 40, 40, 30));
    ASSERT_TRUE(spinUntil([&] { return ended.count() == 1; }));
    EXPECT_EQ(failed.count(), 1);
    EXPECT_FALSE(engine.CanUndo());
}

TEST(EffectCommand, ParsesCallsAndSelections)
{
    using effects::EffectCommand::parseCall;
    using effects::EffectCommand::parseSelection;
    struct Good {
        const char* text;
        const char* name;
        std::vector<double> args;
    };
    // Names match without regard to case and come back in their canonical spelling. Arguments
    // parse as doubles, so decimals and negatives pass, and a bare name yields no arguments.
    const Good good[] = {
        {"Amplify:150", "Amplify", {150}},
        {"lowpass:882,100", "LowPass", {882, 100}},
        {"REVERB:25,40,8,60,8000,5", "Reverb", {25, 40, 8, 60, 8000, 5}},
        {"LowShelf:220.5,-10,100", "LowShelf", {220.5, -10, 100}},
        {"Invert", "Invert", {}},
        {"fftfilter", "FFTFilter", {}},
    };
    for (const Good& g : good) {
        const auto call = parseCall(QString::fromLatin1(g.text));
        EXPECT_EQ(call.name, QString::fromLatin1(g.name)) << g.text;
        EXPECT_EQ(call.args, g.args) << g.text;
    }
    // Each of these throws EditError: an unknown name, a colon with nothing after it, a malformed
    // number, a trailing comma, a semicolon as separator, and empty text.
    for (const char* bad : {"Wobble:1", "Amplify:", "Amplify:1.5.2", "Amplify:150,", "Fade:0;100", ""})
        EXPECT_THROW(parseCall(QString::fromLatin1(bad)), EditOps::EditError) << bad;

    // A selection is written start-end with start not past end; an equal pair gives an empty
    // range.
    const std::pair<const char*, FrameRange> ranges[] = {{"0-44100", {0, 44100}}, {"500-500", {500, 500}}};
    for (const auto& [text, range] : ranges) {
        const FrameRange parsed = parseSelection(QString::fromLatin1(text));
        EXPECT_EQ(parsed.start, range.start) << text;
        EXPECT_EQ(parsed.end, range.end) << text;
    }
    // Each of these is refused: a reversed range, a leading minus, a single number, non-digits,
    // three parts, and empty text.
    for (const char* bad : {"10-5", "-5-10", "5", "a-b", "1-2-3", ""})
        EXPECT_THROW(parseSelection(QString::fromLatin1(bad)), EditOps::EditError) << bad;
}
