// The crash journal: written while there are unsaved changes, gone when the document is saved
// or closed, and a document left behind by a program that died comes back whole; a damaged
// journal is set aside with a reason.
#include "DocumentFixture.h"

#include "audioeditor/EditorEngine.h"
#include "support/TempSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace audioeditor;
using namespace editortest;

namespace {

// What a program that was killed leaves behind: its scratch file and journal, held by nobody.
// Copied under the name of another process while the live store keeps its own.
DocumentJournal::Orphan leaveBehind(const EditorEngine& engine, const QString& folder, const QString& tag)
{
    const QString scratch = QDir(folder).filePath(QStringLiteral("orvane-edit-999999-%1.blocks").arg(tag));
    const QString journal = BlockStore::journalPathFor(scratch);
    EXPECT_TRUE(QFile::copy(engine.document()->store()->scratchPath(), scratch));
    EXPECT_TRUE(QFile::copy(engine.document()->store()->journalPath(), journal));
    for (const auto& orphan : engine.orphanedDocuments())
        if (orphan.journalPath == journal)
            return orphan;
    ADD_FAILURE() << "the left-behind document was not found";
    return {};
}

} // namespace

TEST(Journal, WrittenWhileModifiedAndGoneWhenSavedOrClosed)
{
    StoreFolder folder;
    QString journal;
    {
        EditorEngine engine;
        engine.setTempDirectory(folder.path());
        engine.adopt(folder.int16Document(pattern(2, 100000)), QStringLiteral("/music/song.wav"));
        journal = engine.document()->store()->journalPath();
        EXPECT_FALSE(QFileInfo::exists(journal)); // nothing to lose yet
        engine.position().setSelection(0, 1000);
        ASSERT_TRUE(engine.Delete());
        EXPECT_TRUE(QFileInfo::exists(journal));
        EXPECT_TRUE(engine.orphanedDocuments().empty()); // the live document is no orphan
        engine.markSaved();
        EXPECT_FALSE(QFileInfo::exists(journal));
        ASSERT_TRUE(engine.Undo()); // changed from the saved content again
        EXPECT_TRUE(QFileInfo::exists(journal));
    }
    EXPECT_FALSE(QFileInfo::exists(journal)); // closed on purpose
}

TEST(Journal, ADocumentLeftByADeadProgramComesBackWhole)
{
    StoreFolder folder;
    EditorEngine crashed;
    crashed.setTempDirectory(folder.path());
    const Channels model = pattern(2, 300000, 13);
    crashed.adopt(folder.int16Document(model), QStringLiteral("/music/song.wav"));
    crashed.position().setSelection(10000, 60000);
    ASSERT_TRUE(crashed.Cut());
    crashed.position().setSelection(200000, 200000);
    ASSERT_TRUE(crashed.Paste());
    ASSERT_TRUE(crashed.markers().Add(5000, 100, "label", "note", "text", 1, 2, 3, 4));
    const DocumentState expected = crashed.document()->state();
    const DocumentJournal::Orphan orphan = leaveBehind(crashed, folder.path(), "a");
    EXPECT_EQ(orphan.contents.fileName, "/music/song.wav");
    EXPECT_EQ(orphan.contents.frames(), 300000);

    EditorEngine restarted;
    restarted.setTempDirectory(folder.path());
    ASSERT_TRUE(restarted.recoverDocument(orphan)) << qPrintable(restarted.lastError());
    const DocumentState& got = restarted.document()->state();
    EXPECT_EQ(readAll(got), readAll(expected));
    EXPECT_EQ(got.markers, expected.markers);
    EXPECT_EQ(got.sampleRate, 44100);
    EXPECT_EQ(restarted.document()->fileName(), "/music/song.wav");
    EXPECT_TRUE(restarted.document()->isModified());
    EXPECT_FALSE(QFileInfo::exists(orphan.journalPath));
    EXPECT_FALSE(QFileInfo::exists(orphan.scratchPath));

    // A scratch file left without a journal (nothing was unsaved) is cleared away; the live
    // ones stay.
    const QString stray = QDir(folder.path()).filePath("orvane-edit-999999-9.blocks");
    ASSERT_TRUE(QFile::copy(crashed.document()->store()->scratchPath(), stray));
    EXPECT_TRUE(restarted.orphanedDocuments().empty());
    EXPECT_FALSE(QFileInfo::exists(stray));
    EXPECT_TRUE(QFileInfo::exists(crashed.document()->store()->scratchPath()));
    EXPECT_TRUE(QFileInfo::exists(restarted.document()->store()->scratchPath()));
    // Blocks kept their storage type on the way.
    for (const BlockPtr& b : got.channels[0].blocks())
        EXPECT_EQ(b->format(), SampleFormat::Int16);
}

TEST(Journal, ADamagedJournalIsSetAsideWithAReason)
{
    StoreFolder folder;
    EditorEngine crashed;
    crashed.setTempDirectory(folder.path());
    crashed.adopt(folder.int16Document(pattern(1, 200000)), QStringLiteral("/music/song.wav"));
    crashed.position().setSelection(0, 5000);
    ASSERT_TRUE(crashed.Delete());

    struct Damage {
        const char* name;
        std::function<void(QByteArray&)> apply;
        const char* reason;
    };
    const Damage damages[] = {
        {"a flipped byte", [](QByteArray& b) { b[b.size() / 2] = char(b[b.size() / 2] ^ 0x40); }, "checksum"},
        {"cut short", [](QByteArray& b) { b.chop(20); }, "checksum"},
        {"not a journal", [](QByteArray& b) { b[0] = 'X'; }, "not an editor journal"},
        {"empty", [](QByteArray& b) { b.clear(); }, "not an editor journal"},
    };
    int n = 0;
    for (const Damage& d : damages) {
        const DocumentJournal::Orphan orphan = leaveBehind(crashed, folder.path(), QString::number(n++));
        QFile file(orphan.journalPath);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        QByteArray bytes = file.readAll();
        d.apply(bytes);
        file.resize(0);
        file.seek(0);
        file.write(bytes);
        file.close();

        EditorEngine restarted;
        restarted.setTempDirectory(folder.path());
        EXPECT_FALSE(restarted.recoverDocument(orphan)) << d.name;
        EXPECT_NE(restarted.lastError().indexOf(QLatin1String(d.reason)), -1) << d.name << ": " << qPrintable(restarted.lastError());
        EXPECT_FALSE(restarted.hasDocument()) << d.name;
        EXPECT_FALSE(QFileInfo::exists(orphan.journalPath)) << d.name;
        EXPECT_TRUE(QFileInfo::exists(orphan.journalPath.chopped(8) + ".damaged")) << d.name;
        EXPECT_TRUE(QFileInfo::exists(orphan.scratchPath)) << d.name;
    }
}

TEST(Journal, TheParserNamesWhereAJournalIsWrong)
{
    StoreFolder folder;
    DocumentState state = folder.int16Document(pattern(2, 70000));
    const QByteArray good = DocumentJournal::serialise(state, QStringLiteral("x.wav"));
    const auto parsed = DocumentJournal::parse(good);
    ASSERT_TRUE(parsed.ok) << qPrintable(parsed.error);
    EXPECT_EQ(parsed.contents.channels.size(), 2u);
    EXPECT_EQ(parsed.contents.frames(), 70000);
    // The fuzzer's seed is a valid journal, so the fuzzer starts from the real layout.
    QFile seed(QStringLiteral(ORVANE_SOURCE_DIR "/fuzz/corpus/editor_journal/two_channels_one_marker.journal"));
    ASSERT_TRUE(seed.open(QIODevice::ReadOnly));
    const auto seedParsed = DocumentJournal::parse(seed.readAll());
    EXPECT_TRUE(seedParsed.ok) << qPrintable(seedParsed.error);
    EXPECT_EQ(seedParsed.contents.frames(), 65536 + 40000);

    // A block record claiming more frames than a block holds, with a checksum made to match:
    // the fault is found by its meaning, at its place.
    QByteArray bad = good.left(good.size() - 8);
    const qsizetype firstFrames = 8 + 4 + 4 + 5 + 4 + 4 + 8 + 8 + 4 + 4 + 4 + 4 + 1;
    bad[firstFrames + 2] = char(0x7f);
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (const char ch : bad) {
        hash ^= std::uint8_t(ch);
        hash *= 0x100000001b3ull;
    }
    for (int i = 0; i < 8; ++i)
        bad.append(char((hash >> (8 * i)) & 0xff));
    const auto refused = DocumentJournal::parse(bad);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.error, "a block record that cannot be");
    EXPECT_EQ(refused.errorOffset, firstFrames + 4);
}
