// Open, Save and the file clips run on the engine's worker: their progress arrives on the owner
// thread while its event loop runs, a stop leaves the target file or the old document as they
// were, and nothing else may start meanwhile.

#include "EngineFileFixture.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <thread>

using namespace audioeditor;

namespace {

struct FileOperations : editortest::Fixture {
    // Every OnBlockOperation with the thread it came on; `onNotice` runs inside each.
    std::vector<int> percents;
    std::vector<std::thread::id> threads;
    std::function<void()> onNotice;

    void SetUp() override
    {
        Fixture::SetUp();
        QObject::connect(&engine, &EditorEngine::OnBlockOperation, [this](qint16 percent) {
            percents.push_back(percent);
            threads.push_back(std::this_thread::get_id());
            if (const auto notice = onNotice) // a copy: it may replace itself
                notice();
        });
    }

    // A minute of stereo saved as `name`: long enough for many progress notices.
    QString longFile(const QString& name)
    {
        makeTone(44100, 2, 44100 * 60);
        const QString path = file(name);
        EXPECT_TRUE(engine.Save(path)) << engine.lastError().toStdString();
        return path;
    }

    // Stops the running operation at its first notice.
    void stopAtFirstNotice()
    {
        onNotice = [this] {
            engine.cancelOperation();
            onNotice = nullptr;
        };
    }
};

TEST_F(FileOperations, OpenAndSaveReportOnTheOwnerThreadWhileItsEventsRun)
{
    const QString path = longFile(QStringLiteral("long.wav"));
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(0);
    const std::function<bool()> operations[] = {[&] { return engine.Save(file(QStringLiteral("copy.wav"))); },
                                                [&] { return engine.Open(path); }};
    for (const auto& operation : operations) {
        percents.clear();
        threads.clear();
        ticks = 0;
        ASSERT_TRUE(operation()) << engine.lastError().toStdString();
        EXPECT_GT(ticks, 0); // the timer fired while the call ran
        ASSERT_FALSE(percents.empty());
        EXPECT_EQ(percents.back(), 100);
        for (const auto id : threads)
            EXPECT_EQ(id, std::this_thread::get_id());
    }
    EXPECT_EQ(engine.document()->fileName(), path);
    EXPECT_EQ(engine.document()->state().length(), 44100 * 60);
}

TEST_F(FileOperations, AStoppedSaveLeavesTheTargetAsItWasAndNoTemporary)
{
    for (const char* extension : {"wav", "mp3", "ogg"}) {
        SCOPED_TRACE(extension);
        makeTone(44100, 2, 44100);
        const QString target = file(QStringLiteral("keep.") + QString::fromLatin1(extension));
        ASSERT_TRUE(engine.Save(target)) << engine.lastError().toStdString();
        const QByteArray before = bytes(target);
        longFile(QStringLiteral("long.wav"));
        engine.position().setSelection(1000, 2000);
        ASSERT_TRUE(engine.Delete());

        stopAtFirstNotice();
        EXPECT_FALSE(engine.Save(target));
        EXPECT_TRUE(engine.wasStopped());
        EXPECT_FALSE(engine.lastError().isEmpty());
        EXPECT_EQ(bytes(target), before);
        EXPECT_TRUE(visibleAndHidden().isEmpty());
        EXPECT_TRUE(engine.document()->isModified()); // still unsaved, still named as before
        EXPECT_EQ(engine.document()->fileName(), file(QStringLiteral("long.wav")));
        EXPECT_FALSE(engine.isBusy());
    }
}

TEST_F(FileOperations, AStoppedOpenKeepsTheOldDocument)
{
    const QString path = longFile(QStringLiteral("long.wav"));
    makeTone(22050, 1, 5000);
    const std::vector<float> before = channel(0, 0, 5000);
    stopAtFirstNotice();
    EXPECT_FALSE(engine.Open(path));
    EXPECT_TRUE(engine.wasStopped());
    const DocumentState& s = engine.document()->state();
    EXPECT_EQ(s.sampleRate, 22050);
    EXPECT_EQ(s.length(), 5000);
    EXPECT_EQ(channel(0, 0, 5000), before);
    EXPECT_TRUE(engine.document()->fileName().isEmpty());
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("*.blocks")}, QDir::Files).size(), 1)
        << "the scratch file of the stopped open is gone";

    // A stopped paste from a file changes nothing either.
    stopAtFirstNotice();
    EXPECT_FALSE(engine.PasteFromFile(path));
    EXPECT_TRUE(engine.wasStopped());
    EXPECT_EQ(engine.document()->state().length(), 5000);
    EXPECT_FALSE(engine.CanUndo());

    // A failure of another kind after a stop is no stop.
    EXPECT_FALSE(engine.Open(file(QStringLiteral("missing.wav"))));
    EXPECT_FALSE(engine.wasStopped());
}

TEST_F(FileOperations, NothingElseStartsWhileOneRuns)
{
    const QString path = longFile(QStringLiteral("long.wav"));
    const QString other = file(QStringLiteral("other.wav"));
    const QString busy = QString::fromUtf8(EditorEngine::kBusyText);
    std::vector<std::pair<const char*, bool>> refused;
    QString lastErrorSeen;
    onNotice = [&] {
        onNotice = nullptr;
        refused = {{"Open", engine.Open(path)},
                   {"Save", engine.Save(other)},
                   {"PasteFromFile", engine.PasteFromFile(path)},
                   {"MixFromFile", engine.MixFromFile(path, 50, 50)},
                   {"Delete", engine.Delete()},
                   {"Undo", engine.Undo()}};
        lastErrorSeen = engine.lastError();
    };
    ASSERT_TRUE(engine.Save(file(QStringLiteral("copy.wav"))));
    ASSERT_EQ(refused.size(), 6u);
    for (const auto& [call, result] : refused)
        EXPECT_FALSE(result) << call;
    EXPECT_EQ(lastErrorSeen, busy);
    EXPECT_FALSE(QFile::exists(other));

    // MixFromFile answers at once and commits at its end.
    bool ended = false;
    QObject::connect(&engine, &EditorEngine::OnEndOperation, [&] { ended = true; });
    engine.position().setSelection(0, 0);
    ASSERT_TRUE(engine.MixFromFile(path, 50, 50));
    EXPECT_TRUE(engine.isBusy());
    EXPECT_FALSE(engine.Save(other));
    EXPECT_EQ(engine.lastError(), busy);
    ASSERT_TRUE(engine.waitForOperation());
    EXPECT_TRUE(ended);
    EXPECT_TRUE(engine.CanUndo());

    // A file that cannot be decoded fails later, through operationFailed, changing nothing.
    const QString junk = file(QStringLiteral("junk.wav"));
    QFile out(junk);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("RIFF but nothing more");
    out.close();
    QString failure;
    QObject::connect(&engine, &EditorEngine::operationFailed, [&](const QString& why) { failure = why; });
    const std::int64_t length = engine.document()->state().length();
    ASSERT_TRUE(engine.MixFromFile(junk, 50, 50));
    EXPECT_FALSE(engine.waitForOperation());
    EXPECT_FALSE(failure.isEmpty());
    EXPECT_FALSE(engine.wasStopped());
    EXPECT_EQ(engine.document()->state().length(), length);
}

} // namespace
