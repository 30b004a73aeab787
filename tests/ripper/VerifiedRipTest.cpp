// Rips you can trust, end to end through `OrvaneCDRipper --rip`: AccurateRip checksums equal an
// independent implementation over the ripped WAVs, the verdicts follow what the database says,
// the read offset shifts every track by whole samples, test and copy, and the rip log and cue
// sheet (which opens as a CD image and rips to the same audio).
#include "RipFixtures.h"
#include "TestDiscs.h"
#include "cdaudio/AccurateRip.h"
#include "support/CddbTestServer.h"
#include "support/ProgramRun.h"
#include "support/TempSettings.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>

using rippertest::TestDisc;

namespace {

const TestDisc& disc()
{
    static const TestDisc fourTracks({450, 300, 225, 150}, QStringLiteral("verified"));
    return fourTracks;
}

testsupport::ProgramRun rip(const QStringList& arguments, const QStringList& images)
{
    QProcessEnvironment env = testsupport::headlessEnvironment();
    env.insert(QStringLiteral("ORVANE_CD_IMAGES"), images.join(QLatin1Char(':')));
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(ORVANE_PROGRAM_DIR "/OrvaneCDRipper"), QStringList{"--rip"} + arguments);
    return testsupport::finishProgram(process);
}

QStringList wavs(const QString& folder)
{
    QStringList paths;
    for (int track = 1; track <= 4; ++track)
        paths << QDir(folder).filePath(QString::asprintf("Track-%02d.wav", track));
    return paths;
}

// The public AccurateRip algorithm in Python over whole WAV files (the disc's tracks in order):
// "V1 V2 CRC32" per file, upper-case hexadecimal.
QStringList referenceSums(const QStringList& files)
{
    const char* script = R"(
import struct, sys, zlib
files = sys.argv[1:]
for k, name in enumerate(files):
    audio = open(name, 'rb').read()[44:]
    n = len(audio) // 4
    samples = struct.unpack('<%dI' % n, audio)
    first = 2940 if k == 0 else 1
    last = n - 2940 if k == len(files) - 1 else n
    v1 = v2 = 0
    for weight in range(first, last + 1):
        product = weight * samples[weight - 1]
        v1 += product & 0xffffffff
        v2 += (product & 0xffffffff) + (product >> 32)
    print('%08X %08X %08X' % (v1 & 0xffffffff, v2 & 0xffffffff, zlib.crc32(audio) & 0xffffffff))
)";
    const testsupport::ToolRun run = testsupport::runTool(QStringLiteral("/usr/bin/python3"),
                                                          QStringList{QStringLiteral("-c"), QString::fromUtf8(script)} + files);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    return QString::fromUtf8(run.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The log's value of `key` in each track's block, in order.
QStringList logValues(const QString& logPath, const QString& key)
{
    QStringList values;
    for (const QString& line : QString::fromUtf8(testsupport::readFile(logPath)).split(QLatin1Char('\n')))
        if (line.startsWith(QStringLiteral("  ") + key + QStringLiteral(": ")))
            values << line.mid(key.size() + 4);
    return values;
}

// The verdict lines of --verify: "NN<tab>verdict...".
QStringList verdictLines(const QString& out)
{
    QStringList lines;
    for (const QString& line : out.split(QLatin1Char('\n')))
        if (line.size() > 3 && line[0].isDigit() && line[1].isDigit() && line[2] == QLatin1Char('\t'))
            lines << line;
    return lines;
}

QByteArray entryFor(const QStringList& sums, int changedTrack)
{
    const cdaudio::AccurateRipDiscId id = [] {
        CDToc toc{};
        toc.firstTrack = 1;
        toc.lastTrack = 4;
        for (int i = 0; i <= 4; ++i)
            setTocEntryStart(toc.entries[i], disc().trackStart(i));
        return *cdaudio::accurateRipDiscId(toc);
    }();
    QByteArray bytes(1, char(4));
    const auto put = [&bytes](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes.append(char(v >> (8 * i)));
    };
    put(id.id1);
    put(id.id2);
    put(id.cddb);
    for (int track = 0; track < 4; ++track) {
        bytes.append(char(7));
        // The database holds v1 for some submissions and v2 for others.
        std::uint32_t sum = sums[track].split(QLatin1Char(' '))[track % 2].toUInt(nullptr, 16);
        put(track + 1 == changedTrack ? sum ^ 1u : sum);
        put(0);
    }
    return bytes;
}

} // namespace

// Ripped without a reachable database, then against servers that hold the disc's checksums as
// the rip's WAVs sum them, and with one of them changed.
TEST(VerifiedRip, AccurateRipChecksumsAndVerdicts)
{
    testsupport::TempSettings temp;
    const QByteArray base = "[general]\ncddb_automatically=0\nrip_log=1\n[accuraterip]\nserver=";
    temp.writeIni(base + "http://127.0.0.1:1\n");  // nothing listens there
    QTemporaryDir first;
    const testsupport::ProgramRun unreached =
        rip({"--format", "wav", "--out", first.path(), "--verify"}, {disc().cuePath()});
    ASSERT_EQ(unreached.exitCode, 0) << unreached.err.toStdString();
    EXPECT_EQ(verdictLines(unreached.out),
              QStringList({"01\tNot in database", "02\tNot in database", "03\tNot in database", "04\tNot in database"}));

    const QStringList sums = referenceSums(wavs(first.path()));
    ASSERT_EQ(sums.size(), 4);
    const QString log = first.filePath(QStringLiteral("Unknown Album.log"));
    QStringList v1, v2, crc;
    for (const QString& line : sums) {
        v1 << line.section(QLatin1Char(' '), 0, 0);
        v2 << line.section(QLatin1Char(' '), 1, 1);
        crc << line.section(QLatin1Char(' '), 2, 2);
    }
    EXPECT_EQ(logValues(log, QStringLiteral("AccurateRip v1")), v1);
    EXPECT_EQ(logValues(log, QStringLiteral("AccurateRip v2")), v2);
    EXPECT_EQ(logValues(log, QStringLiteral("Copy CRC")), crc);
    EXPECT_TRUE(QString::fromUtf8(testsupport::readFile(log)).contains("\nAccurateRip: failed: "));

    struct Case {
        int changedTrack;
        QStringList verdicts;
    };
    const QString accurate = QStringLiteral("Accurately ripped (confidence 7)");
    for (const Case& c : {Case{0, {"01\t" + accurate, "02\t" + accurate, "03\t" + accurate, "04\t" + accurate}},
                          Case{3, {"01\t" + accurate, "02\t" + accurate, "03\tNot accurate (1 pressing differs)",
                                   "04\t" + accurate}}}) {
        cddbtest::CddbTestServer server([&](const cddbtest::Request&) {
            return cddbtest::Reply::answer(entryFor(sums, c.changedTrack));
        });
        temp.writeIni(base + "http://" + server.address().toUtf8() + "\n");
        QTemporaryDir out;
        const testsupport::ProgramRun run = rip({"--format", "wav", "--out", out.path(), "--verify"}, {disc().cuePath()});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(verdictLines(run.out), c.verdicts) << c.changedTrack;
        ASSERT_EQ(server.requests().size(), 1u);
        EXPECT_TRUE(server.requests().front().path.startsWith("/accuraterip/"));
        EXPECT_EQ(logValues(out.filePath(QStringLiteral("Unknown Album.log")), QStringLiteral("AccurateRip result")),
                  QStringList(c.verdicts).replaceInStrings(QRegularExpression("^\\d\\d\t"), QString()));
    }
}

// With offset k, each file holds the disc's samples from k after its track's start: the last k
// come from the next track, silence where the disc ends (or, for a negative k, before it
// starts). Images take the image offset; the drive offset is for real drives.
TEST(VerifiedRip, TheReadOffsetShiftsEveryTrackByWholeSamples)
{
    const QByteArray bin = testsupport::readFile(disc().binPath());
    const qint64 discSamples = bin.size() / 4;
    for (int offset : {6, -600}) {
        SCOPED_TRACE(offset);
        testsupport::TempSettings temp;
        temp.writeIni("[general]\ncddb_automatically=0\nrip_log=1\nread_offset=1234\nimage_read_offset="
                      + QByteArray::number(offset) + "\n");
        QTemporaryDir out;
        const testsupport::ProgramRun run = rip({"--format", "wav", "--out", out.path()}, {disc().cuePath()});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        for (int track = 0; track < 4; ++track) {
            const qint64 first = qint64(disc().trackStart(track)) * 588 + offset;
            const qint64 samples = qint64(disc().trackFrames()[std::size_t(track)]) * 588;
            QByteArray expected(samples * 4, '\0');
            for (qint64 j = 0; j < samples; ++j)
                if (first + j >= 0 && first + j < discSamples)
                    std::memcpy(expected.data() + j * 4, bin.constData() + (first + j) * 4, 4);
            const QByteArray file = testsupport::readFile(wavs(out.path())[track]);
            ASSERT_EQ(file.size(), expected.size() + 44) << track;
            EXPECT_TRUE(file.mid(44) == expected) << "track " << track + 1;
        }
        const QString log = QString::fromUtf8(testsupport::readFile(out.filePath(QStringLiteral("Unknown Album.log"))));
        EXPECT_TRUE(log.contains(offset > 0 ? QStringLiteral("\nRead offset: +6\n") : QStringLiteral("\nRead offset: -600\n")))
            << qPrintable(log);
    }
}

// A data track after the audio cannot be read as audio: an offset read that reaches into it
// takes silence there instead of failing the track.
TEST(VerifiedRip, AnOffsetReadIntoADataTrackTakesSilence)
{
    const TestDisc enhanced({300, 150, 120}, QStringLiteral("enhanced"));
    enhanced.makeDataTrack(3);
    const QByteArray bin = testsupport::readFile(enhanced.binPath());
    testsupport::TempSettings temp;
    temp.writeIni("[general]\ncddb_automatically=0\ncreate_playlist=0\nimage_read_offset=700\n");
    QTemporaryDir out;
    const testsupport::ProgramRun run = rip({"--format", "wav", "--out", out.path()}, {enhanced.cuePath()});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QByteArray second = testsupport::readFile(out.filePath(QStringLiteral("Track-02.wav"))).mid(44);
    ASSERT_EQ(second.size(), 150 * 2352);
    const qint64 firstSample = 300 * 588 + 700;
    EXPECT_TRUE(second.left(second.size() - 700 * 4) == bin.mid(firstSample * 4, second.size() - 700 * 4));
    EXPECT_TRUE(second.right(700 * 4) == QByteArray(700 * 4, '\0'));
}

// The log in its fixed layout and the cue sheet, both complete; the sheet opened as a CD image
// rips to the same audio. Test and copy reads each track twice and finds the copies equal.
TEST(VerifiedRip, TheLogAndCueSheetDescribeTheRipAndTheSheetRipsBackTheSameAudio)
{
    testsupport::TempSettings temp;
    temp.writeIni("[general]\ncddb_automatically=0\nrip_log=1\ntest_and_copy=1\ncreate_playlist=0\n");
    QTemporaryDir out;
    const testsupport::ProgramRun run = rip({"--format", "wav", "--out", out.path()}, {disc().cuePath()});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(riptest::filesIn(out.path()), QStringList({"Track-01.wav", "Track-02.wav", "Track-03.wav", "Track-04.wav",
                                                         "Unknown Album.cue", "Unknown Album.log"}));
    const QString log = out.filePath(QStringLiteral("Unknown Album.log"));
    const QString text = QString::fromUtf8(testsupport::readFile(log));
    EXPECT_TRUE(text.startsWith("OrvaneCDRipper rip log\nDrive: verified.cue\nRead offset: 0\nTest and copy: on\n"
                                "AccurateRip: off\nFormat: WAV\nArtist: Unknown Artist\nAlbum: Unknown Album\n"))
        << qPrintable(text);
    EXPECT_TRUE(text.contains("\nTrack 02\n  File: Track-02.wav\n  Length: 00:04.00\n")) << qPrintable(text);
    EXPECT_TRUE(text.endsWith("\nTracks saved: 4\n"));
    EXPECT_EQ(logValues(log, QStringLiteral("Copy")), QStringList({"Copy OK", "Copy OK", "Copy OK", "Copy OK"}));
    EXPECT_EQ(logValues(log, QStringLiteral("Test CRC")), logValues(log, QStringLiteral("Copy CRC")));
    EXPECT_EQ(logValues(log, QStringLiteral("AccurateRip result")), QStringList({"-", "-", "-", "-"}));

    const QString cue = out.filePath(QStringLiteral("Unknown Album.cue"));
    EXPECT_EQ(testsupport::readFile(cue), "PERFORMER \"Unknown Artist\"\nTITLE \"Unknown Album\"\n"
                                          "FILE \"Track-01.wav\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
                                          "FILE \"Track-02.wav\" WAVE\n  TRACK 02 AUDIO\n    INDEX 01 00:00:00\n"
                                          "FILE \"Track-03.wav\" WAVE\n  TRACK 03 AUDIO\n    INDEX 01 00:00:00\n"
                                          "FILE \"Track-04.wav\" WAVE\n  TRACK 04 AUDIO\n    INDEX 01 00:00:00\n");
    QTemporaryDir again;
    const testsupport::ProgramRun back = rip({"--drive", cue, "--format", "wav", "--out", again.path()}, {});
    ASSERT_EQ(back.exitCode, 0) << back.err.toStdString();
    for (int track = 0; track < 4; ++track)
        EXPECT_TRUE(testsupport::readFile(wavs(again.path())[track]) == testsupport::readFile(wavs(out.path())[track]))
            << "track " << track + 1;
}

// Encoded in parallel, the tracks still come out checked, each with its own verdict, in order.
TEST(VerifiedRip, ParallelEncodingKeepsEveryTracksChecks)
{
    testsupport::TempSettings temp;
    temp.writeIni("[general]\ncddb_automatically=0\ntest_and_copy=1\n[accuraterip]\nserver=http://127.0.0.1:1\n");
    QTemporaryDir out;
    const testsupport::ProgramRun run =
        rip({"--format", "mp3", "--jobs", "2", "--out", out.path(), "--verify"}, {disc().cuePath()});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(verdictLines(run.out), QStringList({"01\tNot in database\tCopy OK", "02\tNot in database\tCopy OK",
                                                  "03\tNot in database\tCopy OK", "04\tNot in database\tCopy OK"}));
}

// A new installation (no settings file yet) writes the log; an installation whose settings
// predate the option keeps writing exactly the files it always wrote.
TEST(VerifiedRip, TheLogIsOnForANewInstallationOnly)
{
    for (const bool existing : {false, true}) {
        testsupport::TempSettings temp;
        if (existing)
            temp.writeIni("[general]\ncreate_playlist=0\n");
        QTemporaryDir out;
        const testsupport::ProgramRun run =
            rip({"--format", "wav", "--tracks", "2", "--no-cddb", "--out", out.path()}, {disc().cuePath()});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(riptest::filesIn(out.path()).contains(QStringLiteral("Unknown Album.log")), !existing);
        // Not every track: no cue sheet.
        EXPECT_FALSE(riptest::filesIn(out.path()).contains(QStringLiteral("Unknown Album.cue")));
    }
}
