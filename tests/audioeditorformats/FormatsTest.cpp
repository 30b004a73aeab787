// The editor's files: every save format reopens with its rate, channels and length, PCM sample
// for sample; tags come back; headerless and damaged files open as they should; a failing save
// leaves the old file byte-identical.

#include "EngineFileFixture.h"

#include "audioeditor/EditorEngine.h"
#include "audioeditor/document/DocumentBuilder.h"
#include "audioeditor/formats/AudioFileOpener.h"
#include "audioeditor/formats/WmaProfiles.h"

#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <QTest>
#include "support/FileSizeLimit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sys/mount.h>

using namespace audioeditor;

namespace {

using editortest::Fixture;

// One save format under test: the document is always a two-second 44.1 kHz stereo tone, and the
// fields say what reopening the saved file must give.
struct SaveCase {
    const char* extension;
    int rate;          // after reopening
    int channels;
    bool exact;        // PCM: sample for sample
    // Zero still allows half a frame through the +0.5 below. For g721, 2 × 8000 = 16000 frames are
    // expected, and 0.01 allows ±160.5 frames.
    double lengthSlack; // lossy codecs may pad or trim a little (fraction of the length)
};

class SaveFormats : public Fixture, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(SaveFormats, ReopenWithTheirRateChannelsAndLength)
{
    // Each parameter runs on a fresh fixture, so the temporary folder starts empty apart from the
    // engine's scratch files.
    const SaveCase c = GetParam();
    makeTone(44100, 2, 44100 * 2);
    // The left channel is read before saving because Open replaces the document. Only exact
    // formats compare against it, over the reopened length.
    const std::vector<float> left = channel(0, 0, 44100 * 2);
    const QString path = file(QStringLiteral("out.") + QString::fromLatin1(c.extension));
    ASSERT_TRUE(engine.Save(path)) << engine.lastError().toStdString();
    EXPECT_FALSE(engine.FileInfo().Description.isEmpty());
    // A successful save must leave no *.part file behind in the folder.
    EXPECT_TRUE(visibleAndHidden().isEmpty());

    ASSERT_TRUE(engine.Open(path)) << engine.lastError().toStdString();
    const DocumentState& s = engine.document()->state();
    EXPECT_EQ(s.sampleRate, c.rate);
    EXPECT_EQ(s.channelCount(), c.channels);
    const double expected = 2.0 * c.rate;
    // Example: for wma, 88200 expected frames with a slack of 0.05 accept any length within 4410.5
    // of that.
    EXPECT_NEAR(double(s.length()), expected, expected * c.lengthSlack + 0.5);
    if (c.exact) {
        EXPECT_EQ(channel(0, 0, s.length()), left);
    }
    // Lowercasing lets the "WAVE" case go through the RIFF header check as well.
    if (QString::fromLatin1(c.extension).toLower().startsWith(u"wav"))
        EXPECT_TRUE(bytes(path).startsWith("RIFF")); // RF64 only beyond 4 GB
}

// The extension becomes the test name, so "wav" and "WAVE" differ only by case.
INSTANTIATE_TEST_SUITE_P(Editor, SaveFormats,
                         ::testing::Values(SaveCase{"wav", 44100, 2, true, 0}, SaveCase{"WAVE", 44100, 2, true, 0},
                                           SaveCase{"aiff", 44100, 2, true, 0}, SaveCase{"au", 44100, 2, true, 0},
                                           SaveCase{"flac", 44100, 2, true, 0}, SaveCase{"raw", 44100, 2, true, 0},
                                           SaveCase{"mp3", 44100, 2, false, 0.0},
                                           SaveCase{"ogg", 44100, 2, false, 0.0},
                                           SaveCase{"wma", 44100, 2, false, 0.05},
                                           SaveCase{"mp2", 44100, 2, false, 0.05},
                                           SaveCase{"g721", 8000, 1, false, 0.01},
                                           SaveCase{"g723", 8000, 1, false, 0.01},
                                           SaveCase{"vox", 8000, 1, false, 0.01}),
                         [](const auto& info) { return std::string(info.param.extension); });

// FileFormat settings stay in the engine from one save to the next until they are changed. The
// Description read after each Save describes the file that save just wrote.
TEST_F(Fixture, SettingsOfFileFormatShapeTheSave)
{
    makeTone(44100, 2, 44100);
    ASSERT_TRUE(engine.FileFormat().SetMp3Format(22050, 64, 1));
    ASSERT_TRUE(engine.Save(file("a.mp3")));
    EXPECT_EQ(engine.FileInfo().Description, QStringLiteral("MPEG Layer 3, 22050 Hz, 64 kbps, mono"));
    // From here on, WAV saves are 48 kHz mono 24-bit. The reopened length of 48000 shows the
    // one-second tone was resampled, not cut.
    ASSERT_TRUE(engine.FileFormat().ChooseWaveFormat(48000, 1, 24));
    ASSERT_TRUE(engine.Save(file("a.wav")));
    ASSERT_TRUE(engine.FileFormat().SetWmaProfile(1));
    ASSERT_TRUE(engine.Save(file("a.wma")));

    ASSERT_TRUE(engine.Open(file("a.mp3")));
    EXPECT_EQ(engine.document()->state().sampleRate, 22050);
    EXPECT_EQ(engine.document()->state().channelCount(), 1);
    ASSERT_TRUE(engine.Open(file("a.wav")));
    EXPECT_EQ(engine.document()->state().sampleRate, 48000);
    EXPECT_EQ(engine.document()->state().length(), 48000);
    EXPECT_TRUE(engine.FileInfo().Description.startsWith(QStringLiteral("PCM 24 bit, 48000 Hz, mono")));
    // A 24-bit file saved with the default WAV format stays 24-bit.
    ASSERT_TRUE(engine.FileFormat().ChooseWaveFormat());
    ASSERT_TRUE(engine.Save(file("b.wav")));
    EXPECT_EQ(engine.FileInfo().Description, QStringLiteral("PCM 24 bit, 48000 Hz, mono"));
    // WMA profile 1, set before the save of a.wma, is expected to reopen at 8000 Hz.
    ASSERT_TRUE(engine.Open(file("a.wma")));
    EXPECT_EQ(engine.document()->state().sampleRate, 8000);

    // Every WMA profile writes a file that opens at the profile's rate and channels.
    for (int number = 1; number <= formats::kWmaProfileCount; ++number) {
        SCOPED_TRACE(number);
        // The expectations come from the profile table rather than fixed numbers, so they follow
        // the table.
        formats::WmaProfile profile;
        ASSERT_TRUE(formats::wmaProfile(number, profile));
        // A new tone for each profile means every profile encodes the same 0.1 s source, not the
        // file reopened in the previous round.
        makeTone(44100, 2, 4410);
        ASSERT_TRUE(engine.FileFormat().SetWmaProfile(number));
        ASSERT_TRUE(engine.Save(file("p.wma"))) << engine.lastError().toStdString();
        ASSERT_TRUE(engine.Open(file("p.wma")));
        // A profile rate of 44000 is expected to reopen as 44100. Every other rate must come back
        // unchanged.
        EXPECT_EQ(engine.document()->state().sampleRate, profile.sampleRate == 44000 ? 44100 : profile.sampleRate);
        EXPECT_EQ(engine.document()->state().channelCount(), profile.channels);
    }

    // Values the encoders cannot take are refused, and the old settings stay.
    EXPECT_FALSE(engine.FileFormat().SetMp3Format(96000, 128, 2));
    // The loop leaves the last profile, kWmaProfileCount, in place, and the refused 52 must not
    // replace it.
    EXPECT_FALSE(engine.FileFormat().SetWmaProfile(52));
    EXPECT_EQ(engine.FileFormat().wmaProfile(), formats::kWmaProfileCount);
}

TEST_F(Fixture, TagsComeBackFromEveryTaggedFormat)
{
    // Each format gets a fresh tone and the same tags. Save then Open must bring the tags back
    // through the file alone.
    for (const char* ext : {"mp3", "ogg", "wma", "wav", "flac"}) {
        SCOPED_TRACE(ext);
        makeTone(44100, 2, 4410);
        formats::FileInfo& info = engine.FileInfo();
        info.Title = QStringLiteral("Night Train");
        info.Artist = QStringLiteral("The Orvanes");
        info.Album = QStringLiteral("Rails");
        info.Year = 1999;
        info.Track = 7;
        info.Genre = 17; // Rock
        info.Comment = QStringLiteral("first take");
        const QString path = file(QStringLiteral("tagged.") + QString::fromLatin1(ext));
        ASSERT_TRUE(engine.Save(path)) << engine.lastError().toStdString();
        ASSERT_TRUE(engine.Open(path)) << engine.lastError().toStdString();
        EXPECT_EQ(engine.FileInfo().Title, QStringLiteral("Night Train"));
        EXPECT_EQ(engine.FileInfo().Artist, QStringLiteral("The Orvanes"));
        EXPECT_EQ(engine.FileInfo().Album, QStringLiteral("Rails"));
        EXPECT_EQ(engine.FileInfo().Year, 1999);
        EXPECT_EQ(engine.FileInfo().Genre, 17);
        // WAV files are not checked for the track number. Every other format here must keep it.
        if (QString(ext) != u"wav")
            EXPECT_EQ(engine.FileInfo().Track, 7);
    }
    EXPECT_EQ(formats::GenreName(17), QStringLiteral("Rock"));
    // Genre 141 must have a non-empty name with no surrounding blanks, and 142 must have none.
    EXPECT_EQ(formats::GenreName(141), formats::GenreName(141).trimmed());
    EXPECT_FALSE(formats::GenreName(141).isEmpty());
    EXPECT_TRUE(formats::GenreName(142).isEmpty());
}

// A reader outside the editor must find the tags too. This shows they follow the containers' usual
// layout, not only the editor's own reader.
TEST_F(Fixture, MutagenReadsTheTagsWritten)
{
    // Debian's python3 carries python3-mutagen; a python of the user's own may not.
    QString python = QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
    // When /usr/bin has no python3, any python3 on the PATH is tried.
    if (python.isEmpty())
        python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    // A python without mutagen makes the import exit non-zero, and the test is skipped rather than
    // failed.
    if (python.isEmpty() || QProcess::execute(python, {QStringLiteral("-c"), QStringLiteral("import mutagen")}) != 0)
        GTEST_SKIP() << "python3-mutagen is not installed";
    for (const char* ext : {"mp3", "ogg", "wma"}) {
        SCOPED_TRACE(ext);
        makeTone(44100, 2, 4410);
        engine.FileInfo().Title = QStringLiteral("Mutagen Title");
        engine.FileInfo().Artist = QStringLiteral("Mutagen Artist");
        const QString path = file(QStringLiteral("m.") + QString::fromLatin1(ext));
        ASSERT_TRUE(engine.Save(path));
        QProcess p;
        // The script prints the repr of the tags. Only the two strings are looked for in its
        // output, so the repr's exact form does not matter.
        p.start(python, {QStringLiteral("-c"),
                         QStringLiteral("import mutagen,sys; f=mutagen.File(sys.argv[1]); print(repr(f.tags))"), path});
        ASSERT_TRUE(p.waitForFinished(60000));
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        EXPECT_TRUE(out.contains(QStringLiteral("Mutagen Title"))) << out.toStdString();
        EXPECT_TRUE(out.contains(QStringLiteral("Mutagen Artist"))) << out.toStdString();
    }
}

TEST_F(Fixture, AFailingSaveLeavesTheOldFileAsItWas)
{
    makeTone(44100, 2, 44100 * 4);
    const QString path = file(QStringLiteral("keep.wav"));
    ASSERT_TRUE(engine.Save(path));
    const QByteArray before = bytes(path);

    // An encoder refusal: LAME has no 8 kbps at 44.1 kHz.
    ASSERT_TRUE(engine.FileFormat().SetMp3Format(44100, 8, 2));
    const QString mp3 = file(QStringLiteral("keep.mp3"));
    // Copying the WAV to the MP3 path gives the failing save an existing file to protect, and its
    // bytes equal `before`.
    QFile::copy(path, mp3);
    EXPECT_FALSE(engine.Save(mp3));
    EXPECT_FALSE(engine.lastError().isEmpty());
    EXPECT_EQ(bytes(mp3), before);

    // A full disk, as a file size limit: the save fails halfway, the old file stays.
    ASSERT_TRUE(engine.FileFormat().ChooseWaveFormat(0, 0, 32));
    testsupport::FileSizeLimit fullDisk(64 * 1024);
    const bool saved = engine.Save(path);
    // The limit is lifted right after the save, so the checks and anything later do not run under
    // it.
    fullDisk.lift();
    EXPECT_FALSE(saved);
    EXPECT_EQ(bytes(path), before);
    // A failed save must not leave its *.part file behind either.
    EXPECT_TRUE(visibleAndHidden().isEmpty());
}

// A real full disk: a 1 MiB tmpfs, when the test may mount one (root); else the file size
// limit above stands in for it.
TEST_F(Fixture, AFullDiskLeavesTheOldFileAsItWas)
{
    const QString mountPoint = file(QStringLiteral("small-disk"));
    QDir().mkpath(mountPoint);
    // Mounting needs privilege. Without it the test is skipped before any unmount object exists.
    if (::mount("tmpfs", QFile::encodeName(mountPoint).constData(), "tmpfs", 0, "size=1m") != 0)
        GTEST_SKIP() << "no tmpfs can be mounted here (needs root)";
    // The destructor runs on every way out, including a failed ASSERT. MNT_DETACH removes the
    // mount even while something still uses it.
    struct Unmount {
        QByteArray path;
        ~Unmount() { ::umount2(path.constData(), MNT_DETACH); }
    } unmount{QFile::encodeName(mountPoint)};

    const QString path = mountPoint + QStringLiteral("/song.wav");
    makeTone(44100, 2, 44100 * 2); // 345 KiB
    ASSERT_TRUE(engine.Save(path)) << engine.lastError().toStdString();
    const QByteArray before = bytes(path);
    makeTone(44100, 2, 44100 * 10); // 1.7 MiB: does not fit
    EXPECT_FALSE(engine.Save(path));
    EXPECT_FALSE(engine.lastError().isEmpty());
    EXPECT_EQ(bytes(path), before);
    // Only song.wav may remain, so the failed save left no temporary file on the full disk.
    EXPECT_EQ(QDir(mountPoint).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("song.wav")});
}

TEST_F(Fixture, SavingOverItsOwnSourceKeepsBoth)
{
    makeTone(44100, 2, 44100);
    const QString path = file(QStringLiteral("self.wav"));
    ASSERT_TRUE(engine.Save(path));
    ASSERT_TRUE(engine.Open(path));
    // The reference is read after Open, so the document's samples come from the file that is about
    // to be overwritten.
    const std::vector<float> original = channel(0, 0, 44100);
    engine.position().setSelection(0, 22050);
    ASSERT_TRUE(engine.Delete());
    // This save replaces the very file whose samples the document and its undo history still read.
    ASSERT_TRUE(engine.Save(path));
    ASSERT_TRUE(engine.Undo());
    EXPECT_EQ(channel(0, 0, 44100), original); // the document still reads its own blocks
    ASSERT_TRUE(engine.Open(path));
    // Deleting frames 0 to 22050 of 44100 leaves 22050 frames in the saved file.
    EXPECT_EQ(engine.document()->state().length(), 22050);

    // Saved through a symbolic link, the link stays and the file it names changes.
    const QString link = file(QStringLiteral("link.wav"));
    // The link points at self.wav. The save must go through the link, and the link must stay a
    // link.
    ASSERT_TRUE(QFile::link(path, link));
    ASSERT_TRUE(engine.Delete());
    ASSERT_TRUE(engine.Save(link));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    ASSERT_TRUE(engine.Open(path));
    // self.wav, opened directly, holds the empty result, so the save through the link wrote into
    // the file it names.
    EXPECT_EQ(engine.document()->state().length(), 0);
}

TEST_F(Fixture, OpenAndSaveReportProgressAndASavedSelectionKeepsTheName)
{
    makeTone(44100, 2, 44100 * 20);
    // There is one empty list to begin with. Each OnEndOperation appends a new list for the next
    // operation's percents.
    std::vector<std::vector<int>> runs(1); // the percents of each operation, up to its end
    QObject::connect(&engine, &EditorEngine::OnBlockOperation, [&](qint16 p) { runs.back().push_back(p); });
    QObject::connect(&engine, &EditorEngine::OnEndOperation, [&] { runs.emplace_back(); });
    ASSERT_TRUE(engine.Save(file(QStringLiteral("whole.wav"))));
    ASSERT_TRUE(engine.Open(file(QStringLiteral("whole.wav"))));
    // After Save and Open there are three lists, and the last one is still empty.
    ASSERT_EQ(runs.size(), 3u); // two ends
    for (int i = 0; i < 2; ++i) {
        // For twenty seconds of stereo, each operation must send more than four rising notices
        // that end at 100.
        EXPECT_GT(runs[std::size_t(i)].size(), 4u);
        EXPECT_TRUE(std::is_sorted(runs[std::size_t(i)].begin(), runs[std::size_t(i)].end()));
        EXPECT_EQ(runs[std::size_t(i)].back(), 100);
    }
    // Selection 1000 to 5000 covers frames 1000 to 4999. That is the same 4000 frames read here
    // from channel 1.
    const std::vector<float> part = channel(1, 1000, 4000);
    engine.position().setSelection(1000, 5000);
    // The second argument saves only the selection, and the document keeps its old name.
    ASSERT_TRUE(engine.Save(file(QStringLiteral("part.wav")), true));
    EXPECT_EQ(engine.document()->fileName(), file(QStringLiteral("whole.wav")));
    ASSERT_TRUE(engine.Open(file(QStringLiteral("part.wav"))));
    EXPECT_EQ(engine.document()->state().length(), 4000);
    EXPECT_EQ(channel(1, 0, 4000), part);
}

TEST_F(Fixture, HeaderlessFilesOpenWithTheFormatGiven)
{
    // µ-law 8000 Hz mono: bytes 0xFF (silence) then 0x80 (the largest positive value).
    QFile raw(file(QStringLiteral("voice.RAW")));
    ASSERT_TRUE(raw.open(QIODevice::WriteOnly));
    // The file is 800 + 800 = 1600 bytes. At one byte a frame that makes 1600 frames, so frame
    // 1000 lies in the 0x80 half.
    raw.write(QByteArray(800, char(0xFF)) + QByteArray(800, char(0x80)));
    raw.close();
    ASSERT_TRUE(engine.FileFormat().SetRawFormat(3, 8000, 1, 16));
    ASSERT_TRUE(engine.Open(raw.fileName())) << engine.lastError().toStdString();
    EXPECT_EQ(engine.document()->state().sampleRate, 8000);
    EXPECT_EQ(engine.document()->state().length(), 1600);
    EXPECT_EQ(channel(0, 0, 1)[0], 0.0f);
    EXPECT_NEAR(channel(0, 1000, 1)[0], 32124.0f / 32768, 1e-6);

    // 16-bit stereo: an odd last byte is no frame.
    ASSERT_TRUE(engine.FileFormat().SetRawFormat(1, 44100, 2, 16));
    ASSERT_TRUE(engine.Open(raw.fileName()));
    // The same 1600 bytes read as 16-bit stereo take 4 bytes a frame: 1600 / 4 = 400 frames.
    EXPECT_EQ(engine.document()->state().length(), 400);

    // The vox rate setting governs .vox files even though the raw setting is still 16-bit stereo.
    ASSERT_TRUE(engine.FileFormat().SetVoxRate(6000));
    QFile::copy(raw.fileName(), file(QStringLiteral("a.vox")));
    ASSERT_TRUE(engine.Open(file(QStringLiteral("a.vox"))));
    EXPECT_EQ(engine.document()->state().sampleRate, 6000);
    EXPECT_EQ(engine.document()->state().length(), 3200); // two samples a byte

    // The temporary QFile creates an empty file and closes it at the end of the statement.
    QFile(file(QStringLiteral("empty.raw"))).open(QIODevice::WriteOnly);
    EXPECT_FALSE(engine.Open(file(QStringLiteral("empty.raw"))));
    EXPECT_EQ(engine.document()->state().length(), 3200); // the old document stays
}

TEST_F(Fixture, BrokenAndForeignFilesSayWhy)
{
    makeTone(44100, 2, 44100);
    const QString wav = file(QStringLiteral("cut.wav"));
    ASSERT_TRUE(engine.Save(wav));
    // 44100 frames take 4 bytes each. Cutting 136400 bytes leaves 10000 frames, and the open still
    // succeeds but with a warning.
    ASSERT_TRUE(QFile::resize(wav, QFileInfo(wav).size() - 4 * 34100)); // the last 34,100 frames gone
    ASSERT_TRUE(engine.Open(wav)) << engine.lastError().toStdString();
    EXPECT_EQ(engine.document()->state().length(), 10000);
    EXPECT_FALSE(engine.openWarning().isEmpty());

    QFile junk(file(QStringLiteral("junk.mp3")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // 3000 'x' bytes carry no header that any format recognises.
    junk.write(QByteArray(3000, 'x'));
    junk.close();
    EXPECT_FALSE(engine.Open(junk.fileName()));
    EXPECT_FALSE(engine.lastError().isEmpty());
    QFile::copy(junk.fileName(), file(QStringLiteral("x.dsp")));
    EXPECT_FALSE(engine.Open(file(QStringLiteral("x.dsp"))));
    // A .dsp file fails with the fixed text kDspText, not with a decoder message.
    EXPECT_EQ(engine.lastError(), QString::fromUtf8(formats::kDspText));
    QFile::copy(junk.fileName(), file(QStringLiteral("Track01.cda")));
    EXPECT_FALSE(engine.Open(file(QStringLiteral("Track01.cda"))));
    // A .cda file that is not a valid stub must fail with a message naming the extension.
    EXPECT_TRUE(engine.lastError().contains(QStringLiteral(".cda")));
}

// A .cda stub as Windows shows it for a track of an audio CD.
QByteArray cdaStub(int track, quint32 start, quint32 length)
{
    // The layout gives 44 bytes in all. The RIFF size of 36 counts everything after the first 8
    // bytes, and the 24-byte chunk holds the seven fields that follow.
    QByteArray b("RIFF");
    const auto le32 = [&b](quint32 v) { for (int i = 0; i < 4; ++i) b.append(char((v >> (8 * i)) & 0xFF)); };
    const auto le16 = [&b](quint16 v) { b.append(char(v & 0xFF)); b.append(char(v >> 8)); };
    le32(36);
    b.append("CDDAfmt ");
    le32(24);
    le16(1);
    le16(quint16(track));
    le32(0x12345678); // the disc's serial number
    le32(start);
    le32(length);
    le32(0);
    le32(0);
    return b;
}

TEST_F(Fixture, CdaFilesOpenTheirTrackFromTheCdImageBesideThem)
{
    // A disc image of two tracks: 150 blocks each, every sample telling its own frame.
    const int blocks = 300;
    // Each block is 2352 bytes, which is 588 stereo 16-bit frames. The left channel holds the
    // frame number mod 30000, which fits int16, and the right channel holds its negation.
    QByteArray bin(blocks * 2352, Qt::Uninitialized);
    auto* pcm = reinterpret_cast<std::int16_t*>(bin.data());
    for (int frame = 0; frame < blocks * 588; ++frame) {
        pcm[2 * frame] = std::int16_t(frame % 30000);
        pcm[2 * frame + 1] = std::int16_t(-(frame % 30000));
    }
    QFile binFile(file(QStringLiteral("disc.bin")));
    ASSERT_TRUE(binFile.open(QIODevice::WriteOnly));
    binFile.write(bin);
    binFile.close();
    QFile cue(file(QStringLiteral("disc.cue")));
    ASSERT_TRUE(cue.open(QIODevice::WriteOnly));
    // Track 2's index 00:02:00 is two seconds. At the CD's 75 blocks a second that is block 150,
    // the start given in the Track02 stub.
    cue.write("FILE \"disc.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
              "  TRACK 02 AUDIO\n    INDEX 01 00:02:00\n");
    cue.close();
    const auto writeStub = [this](const QString& name, const QByteArray& bytes) {
        QFile f(file(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    writeStub(QStringLiteral("Track02.cda"), cdaStub(2, 150, 150));
    // Track 3 starts at block 300, which is exactly where the 300-block image ends.
    writeStub(QStringLiteral("Track03.cda"), cdaStub(3, 300, 150));

    ASSERT_TRUE(engine.Open(file(QStringLiteral("Track02.cda")))) << engine.lastError().toStdString();
    const DocumentState& s = engine.document()->state();
    EXPECT_EQ(s.sampleRate, 44100);
    EXPECT_EQ(s.channelCount(), 2);
    // One track of 150 blocks is 150 × 588 = 88200 frames.
    ASSERT_EQ(s.length(), 150 * 588);
    EXPECT_EQ(channel(0, 0, 1)[0], float(150 * 588 % 30000) / 32768);
    // Frame 88199 is the track's last frame. Its place on the disc is 150 × 588 + 88199 = 176399 =
    // 300 × 588 − 1.
    EXPECT_EQ(channel(1, 88199, 1)[0], float(-((300 * 588 - 1) % 30000)) / 32768);

    EXPECT_FALSE(engine.Open(file(QStringLiteral("Track03.cda"))));
    // The error must name the track that could not be read.
    EXPECT_TRUE(engine.lastError().contains(QStringLiteral("Track 3"))) << engine.lastError().toStdString();
}

TEST_F(Fixture, PasteAndMixFromFileConvertToTheDocument)
{
    makeTone(22050, 1, 22050);
    const QString mono = file(QStringLiteral("mono22.wav"));
    ASSERT_TRUE(engine.Save(mono));
    makeTone(44100, 2, 44100);
    // An empty selection at 1000 places the cursor where the paste inserts and the mix starts.
    engine.position().setSelection(1000, 1000);
    ASSERT_TRUE(engine.PasteFromFile(mono)) << engine.lastError().toStdString();
    // The pasted second of 22050 Hz mono becomes 44100 stereo frames, so the length is 44100 +
    // 44100.
    EXPECT_EQ(engine.document()->state().length(), 44100 * 2);
    EXPECT_EQ(engine.document()->state().channelCount(), 2);
    ASSERT_TRUE(engine.Undo());
    EXPECT_EQ(engine.document()->state().length(), 44100);

    bool ended = false;
    QObject::connect(&engine, &EditorEngine::OnEndOperation, [&] { ended = true; });
    // MixFromFile returns before the mix is done. qWaitFor runs the event loop until
    // OnEndOperation sets `ended`, for up to 30 s.
    ASSERT_TRUE(engine.MixFromFile(mono, 50, 50)) << engine.lastError().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended; }, 30000));
    EXPECT_EQ(engine.document()->state().length(), 1000 + 44100); // mixed from the cursor on
    EXPECT_TRUE(engine.CanUndo());
    // A missing source file is refused by the call itself, with no operation started.
    EXPECT_FALSE(engine.PasteFromFile(file(QStringLiteral("missing.wav"))));
}

} // namespace
