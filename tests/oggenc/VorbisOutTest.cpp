// The Ogg Vorbis writer end to end: files that ogginfo accepts and oggdec decodes to exactly
// the input, comments, refusals, stopping, and failures on the worker thread reported on the
// UI thread with nothing left behind.
#include "mp3enc/TestAudio.h" // tests/mp3enc: the encoder tests' shared audio fixtures
#include "oggenc/VorbisOut1.h"
#include "oggenc/WaveIn1.h"
#include "support/TempSettings.h"
#include "support/FileSizeLimit.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>


namespace {

// Lets events run until `condition` holds; false if it never did within a generous bound, so
// a writer that never reports fails the test instead of hanging it.
bool runEventsUntil(const std::function<bool()>& condition, int boundMs = 120000)
{
    // The condition is checked before each round. Each round lets events run for up to 10 ms, then
    // sleeps 1 ms.
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > boundMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

// Everything the writer reported, and on which thread.
struct Reports {
    // Without a context object the lambdas run on whichever thread emits. onUiThread turns false
    // for good once any signal arrives off the application's main thread.
    explicit Reports(TVorbisOut& out)
    {
        QObject::connect(&out, &TVorbisOut::progress, [this](int p) {
            percents.push_back(p);
            onUiThread = onUiThread && QThread::currentThread() == qApp->thread();
        });
        QObject::connect(&out, &TVorbisOut::done, [this] {
            ++done;
            onUiThread = onUiThread && QThread::currentThread() == qApp->thread();
        });
        QObject::connect(&out, &TVorbisOut::error, [this](const QString& m) {
            errors << m;
            onUiThread = onUiThread && QThread::currentThread() == qApp->thread();
        });
    }
    // A run has ended once it reports done or any error.
    bool ended() const { return done > 0 || !errors.isEmpty(); }

    std::vector<int> percents;
    int done = 0;
    QStringList errors;
    bool onUiThread = true;
};

class VorbisOut : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString writeWav(const char* name, const std::vector<int16_t>& pcm, int channels)
    {
        const QString path = dir.filePath(name);
        testsupport::writeFile(path, testaudio::wavFile(pcm, channels));
        return path;
    }

    // -R writes raw samples and -o - sends them to standard output, which samplesOf then reads.
    static testaudio::ToolRun decode(const QString& ogg)
    {
        return testaudio::runTool("oggdec", {"-Q", "-R", "-o", "-", ogg});
    }

    // An exit code of -1 means the tool could not be run. Acceptance needs exit code 0 and no
    // WARNING or ERROR text.
    static bool oggInfoAccepts(const QString& ogg)
    {
        const auto run = testaudio::runTool("ogginfo", {ogg});
        EXPECT_NE(run.exitCode, -1) << "ogginfo must be installed (scripts/deps)";
        const bool accepted = run.exitCode == 0 && !run.out.contains("WARNING") && !run.out.contains("ERROR");
        EXPECT_TRUE(accepted) << run.out.toStdString() << run.err.toStdString();
        return accepted;
    }

    QTemporaryDir dir;
};

TEST_F(VorbisOut, EncodesToExactlyTheInputWithComments)
{
    for (int channels : {2, 1}) {
        SCOPED_TRACE(channels);
        // That is 44100 * 3 + 777 = 133077 frames per channel.
        const int frames = 44100 * 3 + 777; // several 64 KiB blocks and a remainder
        const auto pcm = testaudio::tones(frames, channels);
        TWaveIn in;
        in.setFileName(writeWav("Track-01.ogg.convert", pcm, channels));
        TVorbisOut out;
        Reports reports(out);
        out.setInput(&in);
        out.setFileName(dir.filePath("Track-01.ogg"));
        out.setPause(11);
        out.setTitle("Track-01");
        out.setArtist(QString::fromUtf8("Ünknown Ärtist"));
        out.setAlbum("Unknown Album");
        out.setGenre("Unknown Genre");
        // An empty string means the conversion started. It continues on a worker, so the writer is
        // busy right after Run returns.
        ASSERT_EQ(out.Run(), QString());
        EXPECT_TRUE(out.isBusy());
        ASSERT_TRUE(runEventsUntil([&] { return reports.ended(); }));

        EXPECT_EQ(reports.done, 1);
        EXPECT_TRUE(reports.errors.isEmpty()) << reports.errors.join('\n').toStdString();
        EXPECT_FALSE(out.isBusy());
        EXPECT_FALSE(in.isOpen()) << "Done comes after the files are closed";
        EXPECT_TRUE(reports.onUiThread);
        ASSERT_FALSE(reports.percents.empty());
        EXPECT_TRUE(std::is_sorted(reports.percents.begin(), reports.percents.end()));
        // No two neighbouring percents are equal.
        EXPECT_EQ(std::adjacent_find(reports.percents.begin(), reports.percents.end()), reports.percents.end())
            << "progress fires when the percent changes";
        EXPECT_EQ(reports.percents.back(), 100);

        const QString ogg = out.fileName();
        EXPECT_TRUE(oggInfoAccepts(ogg));
        const QByteArray file = testsupport::readFile(ogg);
        ASSERT_GT(file.size(), 27);
        // In an Ogg page header, bytes 14 to 17 hold the stream serial number, which must be 0
        // here.
        EXPECT_EQ(qFromLittleEndian<quint32>(file.constData() + 14), 0u) << "stream serial number";

        const auto decoded = decode(ogg);
        ASSERT_EQ(decoded.exitCode, 0);
        const auto samples = testaudio::samplesOf(decoded.out);
        // The sample count must match exactly. Values are compared by correlation per channel,
        // because Vorbis is lossy.
        ASSERT_EQ(samples.size(), pcm.size());
        for (int c = 0; c < channels; ++c)
            EXPECT_GT(testaudio::correlation(pcm, samples, channels, c), 0.95);

        const auto comments = testaudio::runTool("vorbiscomment", {"-l", ogg});
        const QStringList lines = QString::fromUtf8(comments.out).split('\n', Qt::SkipEmptyParts);
        EXPECT_TRUE(lines.contains("TITLE=Track-01"));
        EXPECT_TRUE(lines.contains(QString::fromUtf8("ARTIST=Ünknown Ärtist")));
        EXPECT_TRUE(lines.contains("ALBUM=Unknown Album"));
        EXPECT_TRUE(lines.contains("GENRE=Unknown Genre"));
    }
}

TEST_F(VorbisOut, AnEmptyInputGivesHeadersAndNoAudio)
{
    TWaveIn in;
    // The WAV has a header and no samples.
    in.setFileName(writeWav("empty.wav", {}, 2));
    TVorbisOut out;
    Reports reports(out);
    out.setInput(&in);
    out.setFileName(dir.filePath("empty.ogg"));
    ASSERT_EQ(out.Run(), QString());
    ASSERT_TRUE(runEventsUntil([&] { return reports.ended(); }));
    EXPECT_EQ(reports.done, 1);
    EXPECT_TRUE(oggInfoAccepts(out.fileName()));
    const QByteArray file = testsupport::readFile(out.fileName());
    EXPECT_TRUE(file.contains("vorbis"));
    EXPECT_EQ(file.count("OggS"), 2) << "the identification page and the comment-and-codebooks page";
    const auto decoded = decode(out.fileName());
    EXPECT_EQ(decoded.exitCode, 0);
    EXPECT_TRUE(decoded.out.isEmpty());
}

TEST_F(VorbisOut, RefusesToStartWhileBusyAndStopsAtTheNextBlock)
{
    TWaveIn in;
    in.setFileName(writeWav("long.wav", testaudio::tones(44100 * 60, 2), 2));
    TVorbisOut out;
    Reports reports(out);
    out.setInput(&in);
    out.setFileName(dir.filePath("long.ogg"));
    out.setPause(11);
    ASSERT_EQ(out.Run(), QString());
    ASSERT_TRUE(runEventsUntil([&] { return !reports.percents.empty(); }));
    // A second Run while busy returns this refusal text exactly as written, and nothing is
    // restarted.
    EXPECT_EQ(out.Run(), "Component is buisy");
    out.Stop();
    ASSERT_TRUE(runEventsUntil([&] { return reports.ended(); }));
    EXPECT_EQ(reports.done, 1);
    // The stop still yields a single done, with the last percent below 100.
    EXPECT_LT(reports.percents.back(), 100);
    EXPECT_TRUE(oggInfoAccepts(out.fileName())) << "a stopped stream still ends properly";

    // Idle again: the next conversion runs to the end.
    TWaveIn shortIn;
    shortIn.setFileName(writeWav("short.wav", testaudio::tones(4410, 2), 2));
    out.setInput(&shortIn);
    out.setFileName(dir.filePath("short.ogg"));
    ASSERT_EQ(out.Run(), QString());
    ASSERT_TRUE(runEventsUntil([&] { return reports.done == 2; }));
    // 4410 frames * 2 channels gives 8820 samples, so the earlier stop leaves nothing that
    // shortens this run.
    EXPECT_EQ(testaudio::samplesOf(decode(out.fileName()).out).size(), 4410u * 2);
}

TEST_F(VorbisOut, RefusalsLeaveNothingBehind)
{
    const QString good = writeWav("good.wav", testaudio::tones(100, 2), 2);
    testsupport::writeFile(dir.filePath("text.wav"), QByteArray(300, 'x'));
    struct Case {
        const char* what;
        bool withInput;
        QString wav;
        QString ogg;
        QString message; // exact, or the start of it when it names a path
    };
    // Each refusal comes from Run itself before any conversion starts. The expected text is
    // matched as a prefix.
    const Case cases[] = {
        {"no input", false, good, dir.filePath("a.ogg"), "Input is not assigned"},
        {"no file name", true, good, "", "File name is not assigned."},
        {"unwritable output", true, good, dir.filePath("no/such/a.ogg"), "Cannot create " + dir.filePath("no/such/a.ogg")},
        {"missing input file", true, dir.filePath("missing.wav"), dir.filePath("a.ogg"), "Cannot open "},
        {"no audio in the input", true, dir.filePath("text.wav"), dir.filePath("a.ogg"),
         dir.filePath("text.wav") + " is not an audio file that can be read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TWaveIn in;
        in.setFileName(c.wav);
        TVorbisOut out;
        if (c.withInput)
            out.setInput(&in);
        out.setFileName(c.ogg);
        const QString refusal = out.Run();
        EXPECT_TRUE(refusal.startsWith(c.message)) << refusal.toStdString();
        EXPECT_FALSE(out.isBusy());
        EXPECT_FALSE(in.isOpen());
        // When an output name is given, no file of that name may exist after the refusal.
        EXPECT_FALSE(!c.ogg.isEmpty() && QFile::exists(c.ogg));
    }
}

// A disk that fills up during the conversion: the file-size limit makes the writes past it
// fail as they would on a full disk.
TEST_F(VorbisOut, AFullDiskIsReportedOnTheUiThreadAndLeavesNoFile)
{
    TWaveIn in;
    in.setFileName(writeWav("Track-02.ogg.convert", testaudio::tones(44100 * 20, 2), 2));
    TVorbisOut out;
    Reports reports(out);
    out.setInput(&in);
    out.setFileName(dir.filePath("Track-02.ogg"));

    // The limit stays in force until the run has ended, so every write of the conversion is
    // subject to it.
    testsupport::FileSizeLimit full(8 * 1024); // room for the header pages only
    const QString refusal = out.Run();
    const bool ended = runEventsUntil([&] { return reports.ended(); });
    full.lift();

    ASSERT_EQ(refusal, QString()) << "the header pages fit";
    ASSERT_TRUE(ended);
    EXPECT_EQ(reports.done, 0);
    ASSERT_EQ(reports.errors.size(), 1);
    EXPECT_TRUE(reports.errors[0].startsWith("Cannot write " + out.fileName())) << reports.errors[0].toStdString();
    EXPECT_TRUE(reports.onUiThread);
    // The partial Ogg file is removed, while the input WAV checked next stays in place.
    EXPECT_FALSE(QFile::exists(out.fileName()));
    EXPECT_FALSE(out.isBusy());
    EXPECT_TRUE(QFile::exists(in.fileName()));
}

TEST_F(VorbisOut, EndingTheWriterMidConversionLeavesNoFile)
{
    TWaveIn in;
    in.setFileName(writeWav("long.wav", testaudio::tones(44100 * 30, 2), 2));
    const QString ogg = dir.filePath("long.ogg");
    {
        TVorbisOut out;
        out.setInput(&in);
        out.setFileName(ogg);
        out.setPause(11);
        ASSERT_EQ(out.Run(), QString());
        QThread::msleep(50);
    }
    EXPECT_FALSE(QFile::exists(ogg));
    EXPECT_FALSE(in.isOpen());
}

} // namespace
