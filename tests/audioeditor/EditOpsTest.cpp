// The edit operations against a plain vector model: every edit, undo and redo must leave the
// document's samples equal to the model's.
#include "DocumentFixture.h"

#include "audioeditor/document/Document.h"
#include "audioeditor/effects/EditOps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

using namespace audioeditor;
using namespace editortest;

namespace {

// Compares a state's samples with the model and stops at the first mismatch in channel count,
// length or sample, naming the step, channel and frame.
void expectSamples(const DocumentState& state, const Channels& model, const std::string& where)
{
    const Channels got = readAll(state);
    ASSERT_EQ(got.size(), model.size()) << where;
    for (std::size_t c = 0; c < model.size(); ++c) {
        ASSERT_EQ(got[c].size(), model[c].size()) << where << " channel " << c;
        for (std::size_t i = 0; i < model[c].size(); ++i)
            ASSERT_NEAR(got[c][i], model[c][i], 1e-6f) << where << " channel " << c << " frame " << i;
    }
}

// Copies frames [start, end) of every channel; sliceOf(model, 0, 0) gives empty channels, used
// below as the nothing that replaces a cut.
Channels sliceOf(const Channels& model, std::int64_t start, std::int64_t end)
{
    Channels out;
    for (const auto& channel : model)
        out.emplace_back(channel.begin() + start, channel.begin() + end);
    return out;
}

// Replaces [start, end) of each channel with part's matching channel; part needs at least as many
// channels as model, and start == end makes it a plain insert.
void replaceIn(Channels& model, std::int64_t start, std::int64_t end, const Channels& part)
{
    for (std::size_t c = 0; c < model.size(); ++c) {
        model[c].erase(model[c].begin() + start, model[c].begin() + end);
        model[c].insert(model[c].begin() + start, part[c].begin(), part[c].end());
    }
}

void checkBlockSizes(const DocumentState& state, const std::string& where)
{
    for (const Sequence& channel : state.channels) {
        const auto& blocks = channel.blocks();
        // Edits merge what they cut short: no block is less than half full, unless it is the
        // only one.
        const auto small = std::count_if(blocks.begin(), blocks.end(),
                                         [](const BlockPtr& b) { return b->frames() < SampleBlock::kMergeBelow; });
        std::string sizes;
        for (const BlockPtr& b : blocks)
            sizes += std::to_string(b->frames()) + " ";
        // With several blocks none may be small; a lone block may be any size, so its count is
        // compared with itself.
        EXPECT_EQ(small, blocks.size() > 1 ? 0 : small) << where << ": " << sizes;
        for (const BlockPtr& b : blocks)
            ASSERT_LE(b->frames(), SampleBlock::kMaxFrames) << where;
    }
}

} // namespace

TEST(EditOps, RandomEditsUndoAndRedoMatchAVectorModel)
{
    StoreFolder folder(600); // a cache of a few blocks: most reads come back from the scratch file
    Channels model = pattern(2, 400000); // seven blocks: long inserts and short ones
    Document doc(folder.int16Document(model));
    doc.setUndoSteps(1000);
    std::vector<Channels> undo, redo;
    Clip clip;
    Channels clipModel;
    std::mt19937 random(7);
    // below(n) draws an index in [0, n), and zero or negative n gives 0.
    const auto below = [&](std::int64_t n) { return n <= 0 ? 0 : std::int64_t(random() % std::uint64_t(n)); };

    for (int step = 0; step < 400; ++step) {
        const std::int64_t length = std::int64_t(model[0].size());
        // One selection in four is a cursor (a == b); otherwise two random points in [0, length]
        // are put in order below.
        std::int64_t a = below(length + 1), b = random() % 4 == 0 ? a : below(length + 1);
        if (a > b)
            std::swap(a, b);
        doc.setSelection(a, b);
        const bool selected = b > a;
        // For copy, cut, delete and reverse the model treats a cursor as the whole document;
        // paste, silence and mix use a and b directly.
        const std::int64_t from = selected ? a : 0, to = selected ? b : length;
        // Ops 0 to 6 edit the document, and 7 undoes or redoes.
        int op = int(random() % 8);
        // Below 20000 frames, copy, cut and delete give way to inserting silence.
        if (length < 20000 && op <= 2)
            op = 4; // keep the document from vanishing
        std::string where = "step " + std::to_string(step) + " op " + std::to_string(op);

        // This is the model before the edit; it goes on the undo stack once the edit is committed.
        const Channels before = model;
        DocumentState next;
        QString name;
        switch (op) {
        case 0:
            clip = EditOps::copy(doc.state());
            clipModel = sliceOf(model, from, to);
            EXPECT_EQ(clip.length(), to - from) << where;
            // Copy makes no undo step, so continue skips the commit and the checks.
            continue;
        case 1:
            next = EditOps::cut(doc.state(), &clip);
            clipModel = sliceOf(model, from, to);
            replaceIn(model, from, to, sliceOf(model, 0, 0));
            name = "Cut";
            break;
        case 2:
            next = EditOps::erase(doc.state());
            replaceIn(model, from, to, sliceOf(model, 0, 0));
            name = "Delete";
            break;
        case 3:
            if (clip.empty())
                continue;
            next = EditOps::paste(doc.state(), clip);
            // Paste replaces [a, b) with the clip and must select exactly the pasted frames.
            replaceIn(model, a, b, clipModel);
            EXPECT_EQ(next.selStart, a);
            EXPECT_EQ(next.selEnd, a + clip.length());
            name = "Paste";
            break;
        case 4: {
            const std::int64_t n = below(400000);
            next = EditOps::insertSilence(doc.state(), n);
            // The selection is replaced by n zero frames in both channels, n being anywhere below
            // 400000.
            replaceIn(model, a, b, Channels(2, std::vector<float>(std::size_t(n), 0.0f)));
            name = "Silence";
            break;
        }
        case 5: {
            next = EditOps::reverse(doc.state());
            for (auto& channel : model)
                std::reverse(channel.begin() + from, channel.begin() + to);
            name = "Reverse";
            break;
        }
        case 6: {
            if (clip.empty())
                continue;
            const double levels[] = {50, 100, 30};
            const double mine = levels[random() % 3], theirs = levels[random() % 3];
            next = EditOps::mix(doc.state(), clip, mine, theirs);
            // Mix overlays the clip from a for its own length, or for the selection when that is
            // shorter. Where it runs past the end, the model is first padded with zeros: a =
            // length - 100 and a 300-frame clip at a cursor grow the model by 200 frames.
            std::int64_t n = clip.length();
            if (selected)
                n = std::min(n, b - a);
            for (std::size_t c = 0; c < model.size(); ++c) {
                if (std::int64_t(model[c].size()) < a + n)
                    model[c].resize(std::size_t(a + n), 0.0f);
                for (std::int64_t i = 0; i < n; ++i)
                    model[c][std::size_t(a + i)] = model[c][std::size_t(a + i)] * float(mine / 100.0) +
                                                    clipModel[c][std::size_t(i)] * float(theirs / 100.0);
            }
            name = "Mix";
            break;
        }
        default:
            // Half the time this undoes if it can, otherwise it redoes if it can; if neither is
            // possible only the check runs. The two model stacks mirror the document's history.
            if (random() % 2 == 0 && doc.canUndo()) {
                ASSERT_FALSE(undo.empty());
                ASSERT_TRUE(doc.undo());
                redo.push_back(model);
                model = undo.back();
                undo.pop_back();
                where += " undo";
            } else if (doc.canRedo()) {
                ASSERT_FALSE(redo.empty());
                ASSERT_TRUE(doc.redo());
                undo.push_back(model);
                model = redo.back();
                redo.pop_back();
                where += " redo";
            }
            expectSamples(doc.state(), model, where);
            continue;
        }
        // A committed edit puts the old model on the undo stack and clears redo, as a new edit
        // drops what could be redone.
        doc.commit(std::move(next), name);
        undo.push_back(before);
        redo.clear();
        expectSamples(doc.state(), model, where);
        checkBlockSizes(doc.state(), where);
    }
    // Everything undone gives the original back.
    while (doc.undo()) {
        model = undo.back();
        undo.pop_back();
    }
    expectSamples(doc.state(), model, "all undone");
    // The same frame count and default seed rebuild the starting samples.
    EXPECT_EQ(model, pattern(2, 400000));
}

TEST(EditOps, CutFromTheMiddlePasteAtTheStartUndoBothGivesTheOriginal)
{
    StoreFolder folder;
    const int rate = 44100;
    const Channels original = pattern(2, 10 * rate, 3);
    Document doc(folder.int16Document(original, rate));

    // Cutting [5 s, 6 s) leaves 9 seconds.
    doc.setSelection(5 * rate, 6 * rate);
    Clip clip;
    doc.commit(EditOps::cut(doc.state(), &clip), "Cut");
    EXPECT_EQ(doc.state().length(), 9 * rate);
    doc.setSelection(0, 0);
    doc.commit(EditOps::paste(doc.state(), clip), "Paste");
    // After pasting at 0 the expected content is the cut second, then the first five seconds, then
    // the last four.
    Channels expected = sliceOf(original, 5 * rate, 6 * rate);
    for (std::size_t c = 0; c < 2; ++c) {
        expected[c].insert(expected[c].end(), original[c].begin(), original[c].begin() + 5 * rate);
        expected[c].insert(expected[c].end(), original[c].begin() + 6 * rate, original[c].end());
    }
    expectSamples(doc.state(), expected, "after paste");

    ASSERT_TRUE(doc.undo());
    ASSERT_TRUE(doc.undo());
    // With both steps undone the content is the original again, so the document counts as
    // unmodified.
    EXPECT_FALSE(doc.canUndo());
    expectSamples(doc.state(), original, "undone");
    EXPECT_FALSE(doc.isModified());
}

TEST(EditOps, MarkersMoveWithTheAudioAndComeBackWithUndo)
{
    StoreFolder folder;
    DocumentState state = folder.int16Document(pattern(1, 100000));
    const auto marker = [](std::int64_t start, std::int64_t length) {
        Marker m;
        m.start = start;
        m.length = length;
        m.label = QStringLiteral("m%1").arg(start);
        return m;
    };
    // As (start, length) the markers cover [1000, 1500), [20000, 21000) and [29000, 31000), plus a
    // point at 50000.
    state.markers = {marker(1000, 500), marker(20000, 1000), marker(29000, 2000), marker(50000, 0)};
    Document doc(state);

    // Delete [10000, 30000): before stays, inside goes, straddling is cut to what is left,
    // after shifts back.
    doc.setSelection(10000, 30000);
    doc.commit(EditOps::erase(doc.state()), "Delete");
    // Deleting 20000 frames: [20000, 21000) lies inside and goes; [29000, 31000) keeps its 1000
    // frames past 30000 and moves to 10000; the point moves from 50000 to 30000.
    const std::vector<std::pair<std::int64_t, std::int64_t>> afterDelete = {{1000, 500}, {10000, 1000}, {30000, 0}};
    ASSERT_EQ(doc.state().markers.size(), afterDelete.size());
    for (std::size_t i = 0; i < afterDelete.size(); ++i) {
        EXPECT_EQ(doc.state().markers[i].start, afterDelete[i].first) << i;
        EXPECT_EQ(doc.state().markers[i].length, afterDelete[i].second) << i;
    }

    // Silence inserted before a marker moves it; a marker ending at the cursor keeps its end.
    doc.setSelection(1500, 1500);
    doc.commit(EditOps::insertSilence(doc.state(), 300), "Silence");
    // Silence goes in at 1500, where the first marker ends, so that marker keeps its place while
    // the two after it move by 300.
    EXPECT_EQ(doc.state().markers[0].start, 1000);
    EXPECT_EQ(doc.state().markers[0].length, 500);
    EXPECT_EQ(doc.state().markers[1].start, 10300);
    EXPECT_EQ(doc.state().markers[2].start, 30300);

    // Two undos bring back the original marker list exactly.
    doc.undo();
    doc.undo();
    EXPECT_EQ(doc.state().markers, state.markers);
}

TEST(EditOps, ClipsFitTheDocumentsChannelsAndRate)
{
    StoreFolder folder;
    const Channels stereo = pattern(2, 5000, 4);
    const Channels mono = pattern(1, 3000, 5);

    // A mono clip goes into both channels of a stereo document.
    Document doc(folder.int16Document(stereo));
    Clip monoClip = EditOps::copy(folder.int16Document(mono));
    doc.setSelection(0, 0);
    doc.commit(EditOps::paste(doc.state(), monoClip), "Paste");
    Channels expected = stereo;
    // The mono channel is inserted at 0 into both stereo channels.
    replaceIn(expected, 0, 0, Channels{mono[0], mono[0]});
    expectSamples(doc.state(), expected, "mono into stereo");

    // A stereo clip into a mono document is the average of its channels.
    Document monoDoc(folder.int16Document(mono));
    // The expected content below has the 5000 averaged frames first, then the 3000 mono frames.
    monoDoc.commit(EditOps::paste(monoDoc.state(), EditOps::copy(folder.int16Document(stereo))), "Paste");
    std::vector<float> average(stereo[0].size());
    for (std::size_t i = 0; i < average.size(); ++i)
        average[i] = stereo[0][i] * 0.5f + stereo[1][i] * 0.5f;
    average.insert(average.end(), mono[0].begin(), mono[0].end());
    expectSamples(monoDoc.state(), Channels{average}, "stereo into mono");

    // Another rate is refused and changes nothing; an empty document takes the clip's rate.
    const Clip otherRate = EditOps::copy(folder.int16Document(mono, 48000));
    // A clip at 48000 Hz into a 44100 Hz document must throw EditError.
    EXPECT_THROW(EditOps::paste(doc.state(), otherRate), EditOps::EditError);
    const DocumentState empty = DocumentState::empty(folder.store, 44100, 1);
    EXPECT_EQ(EditOps::paste(empty, otherRate).sampleRate, 48000);
}

TEST(EditOps, LongOperationsReportProgressAndStopWhenAsked)
{
    StoreFolder folder;
    const DocumentState state = folder.int16Document(pattern(2, 400000));
    std::vector<int> seen;
    // Returning true tells reverse to go on.
    EditOps::reverse(state, [&](int percent) {
        seen.push_back(percent);
        return true;
    });
    ASSERT_FALSE(seen.empty());
    // Percentages must never fall, and the last one must be 100.
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_EQ(seen.back(), 100);

    int calls = 0;
    // The callback answers false on its third call, so mix must throw Cancelled rather than
    // return.
    EXPECT_THROW(EditOps::mix(state, EditOps::copy(state), 50, 50, [&](int) { return ++calls < 3; }),
                 EditOps::Cancelled);
}
