// `OrvaneCDRipper --rip` of a CD image named by a local MusicBrainz server, and by the image's
// own TITLE/PERFORMER lines when no database answers.
#include "MusicBrainzAnswerFixture.h"
#include "cddb/TocFixture.h"
#include "cdaudio/MusicBrainzDiscId.h"
#include "support/CddbTestServer.h"
#include "support/ExternalTool.h"
#include "support/ProgramRun.h"
#include "support/TempSettings.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using cddbtest::CddbTestServer;
using cddbtest::Reply;
using cddbtest::Request;
using namespace mbtest;

// Two tracks at blocks 0 and 1000 (00:13:25), the lead-out at 2000; the sheet names them.
class ImageRip : public ::testing::Test {
protected:
    // Writes disc.bin as 2000 zeroed frames and a cue sheet with CRLF lines naming the performer,
    // the album and both track titles.
    void SetUp() override
    {
        QFile bin(dir.filePath("disc.bin"));
        ASSERT_TRUE(bin.open(QIODevice::WriteOnly));
        ASSERT_TRUE(bin.resize(2000 * CD_FRAME_BYTES));
        bin.close();
        QFile cue(cuePath());
        ASSERT_TRUE(cue.open(QIODevice::WriteOnly));
        cue.write("PERFORMER \"Burner User\"\r\nTITLE \"My Compilation\"\r\nFILE \"disc.bin\" BINARY\r\n"
                  "  TRACK 01 AUDIO\r\n    TITLE \"Opening\"\r\n    INDEX 01 00:00:00\r\n"
                  "  TRACK 02 AUDIO\r\n    TITLE \"Closing Time\"\r\n    INDEX 01 00:13:25\r\n");
        cue.close();
        // A CDDB server that is gone: nothing answers there.
        CddbTestServer gone([](const Request&) { return Reply::hangup(); });
        // Only the address is kept. The server ends with SetUp, so CDDB and, by default, cover
        // lookups go to an address where nothing listens.
        goneAddress = gone.address().toUtf8();
    }

    QString cuePath() const { return dir.filePath("disc.cue"); }

    // Each run rewrites the settings with automatic lookup on and no playlist. CDDB always points
    // at the dead address, and the cover server does too unless one is given.
    testsupport::ProgramRun rip(const QByteArray& musicBrainzServer, const QStringList& arguments,
                                const QByteArray& coverServer = {})
    {
        settings.writeIni("[general]\ncddb_automatically=1\ncreate_playlist=0\n[cddb]\nserver=" + goneAddress
                          + "\n[musicbrainz]\nserver=" + musicBrainzServer + "\n[coverart]\nserver="
                          + (coverServer.isEmpty() ? goneAddress : coverServer) + "\n");
        QProcess process;
        QProcessEnvironment env = testsupport::headlessEnvironment();
        // The program reads the cue sheet named here instead of a physical drive.
        env.insert(QStringLiteral("ORVANE_CD_IMAGES"), cuePath());
        process.setProcessEnvironment(env);
        // The fixed arguments come first and each test's own arguments follow them.
        process.start(QStringLiteral(ORVANE_PROGRAM_DIR "/OrvaneCDRipper"),
                      QStringList{"--rip", "--out", out.path()} + arguments);
        return testsupport::finishProgram(process);
    }

    QTemporaryDir dir, out;
    testsupport::TempSettings settings;
    QByteArray goneAddress;
    // This is the same layout as the cue sheet (tracks at 0 and 1000, lead-out at 2000), so the
    // stub recognises requests for this image.
    const QString discId = QString::fromStdString(musicBrainzDiscId(cddbtest::makeToc({0, 1000}, 2000)));
};

TEST_F(ImageRip, MusicBrainzNamesTheFilesAndItsIdentifiersAreInTheTags)
{
    // Only the path carrying this disc id gets the release; every other path gets 404.
    CddbTestServer musicBrainz([this](const Request& request) {
        if (request.path != "/ws/2/discid/" + discId)
            return Reply::http(404);
        return Reply::answer(answer({release(ALBUM_ID, "Live", discId, {"Thunderstruck", "Mr. Jones & Co"})}));
    });
    const QByteArray server = "http://" + musicBrainz.address().toUtf8();
    // The archive answers with a redirect to its storage host, which serves a PNG.
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(picture.save(&buffer, "PNG"));
    // The storage server answers every path with the PNG bytes.
    CddbTestServer storage([png](const Request&) {
        Reply reply = Reply::answer(png);
        return reply;
    });
    const QByteArray storageUrl = "http://" + storage.address().toUtf8() + "/covers/front.png";
    // Only the front-cover path of ALBUM_ID is redirected, with 307 and a Location header, so the
    // cover shows up only if the rip follows the redirect.
    CddbTestServer archive([storageUrl](const Request& request) {
        if (request.path != "/release/" + ALBUM_ID + "/front")
            return Reply::http(404);
        Reply reply = Reply::http(307);
        reply.extraHeaders = "Location: " + storageUrl + "\r\n";
        return reply;
    });
    // Each format is a separate run into the same output directory, and only track 2 is ripped.
    for (const char* format : {"mp3", "ogg", "flac"}) {
        SCOPED_TRACE(format);
        const testsupport::ProgramRun run =
            rip(server, {"--format", format, "--tracks", "2"}, "http://" + archive.address().toUtf8());
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    }
    // The name comes from the title "Mr. Jones & Co" with '.' and '&' each turned into '-'.
    ASSERT_TRUE(QFile::exists(out.filePath("Mr- Jones - Co.mp3")));

    // Read back by an independent reader: Debian's python3-mutagen.
    QProcess mutagen;
    // The script prints each ID3 frame in key order: UFID as its decoded data, APIC as MIME,
    // picture type and byte count, and every other frame as its first text.
    mutagen.start(QStringLiteral("/usr/bin/python3"),
                  {"-c",
                   "import sys\nfrom mutagen.id3 import ID3\nt = ID3(sys.argv[1])\n"
                   "for k in sorted(t.keys()):\n"
                   "    f = t[k]\n"
                   "    v = f.data.decode() if k.startswith('UFID') else '%s %d %d' % (f.mime, f.type, len(f.data)) if k.startswith('APIC') else f.text[0]\n"
                   "    print('%s=%s' % (k, v))\n",
                   out.filePath("Mr- Jones - Co.mp3")});
    ASSERT_TRUE(mutagen.waitForFinished(30000));
    EXPECT_EQ(mutagen.exitCode(), 0) << mutagen.readAllStandardError().constData();
    // TDRC keeps only the year of the fixture's date, and TRCK is the track over the total, 2 of
    // 2.
    EXPECT_EQ(QString::fromUtf8(mutagen.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts),
              QStringList({"APIC:=image/png 3 " + QString::number(png.size()), "TALB=Live", "TDRC=1991", "TIT2=Mr. Jones & Co", "TPE1=AC/DC", "TRCK=2/2",
                           "TXXX:MusicBrainz Album Artist Id=" + ARTIST_ID, "TXXX:MusicBrainz Album Id=" + ALBUM_ID,
                           "TXXX:MusicBrainz Release Track Id=" + trackId(2),
                           "UFID:http://musicbrainz.org=" + recordingId(2)}));

    QProcess comments;
    comments.start(QStringLiteral("vorbiscomment"), {"-l", out.filePath("Mr- Jones - Co.ogg")});
    ASSERT_TRUE(comments.waitForFinished(30000));
    QStringList lines = QString::fromUtf8(comments.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    // The picture block: type 3, "image/png", no description, 40 x 30 x 32, the PNG's bytes.
    const QByteArray block = QByteArray::fromBase64(lines.takeLast().section('=', 1).toLatin1());
    EXPECT_EQ(block.left(8), QByteArray("\0\0\0\x03\0\0\0\x09", 8));
    EXPECT_EQ(block.mid(8, 9), "image/png");
    // The 8 header bytes and the 9 MIME bytes are followed by 4 bytes of description length
    // (zero), so the 4-byte width 40 (0x28) starts at byte 21.
    EXPECT_EQ(block.mid(21, 4), QByteArray("\0\0\0\x28", 4));
    EXPECT_TRUE(block.endsWith(png));
    // After the picture line is removed, the remaining comments must appear in exactly this order.
    EXPECT_EQ(lines, QStringList({"TITLE=Mr. Jones & Co", "ARTIST=AC/DC", "ALBUM=Live", "DATE=1991", "TRACKNUMBER=2",
                                  "TRACKTOTAL=2", "MUSICBRAINZ_ALBUMID=" + ALBUM_ID,
                                  "MUSICBRAINZ_ALBUMARTISTID=" + ARTIST_ID,
                                  "MUSICBRAINZ_RELEASETRACKID=" + trackId(2), "MUSICBRAINZ_TRACKID=" + recordingId(2)}));

    // The FLAC file, judged by the reference tools: it decodes cleanly, carries the comments the
    // Ogg file carries and the cover as a PICTURE block of the served bytes.
    const QString flac = out.filePath("Mr- Jones - Co.flac");
    // flac -t decodes the whole file without writing output, so a zero exit means the audio
    // decodes.
    const testsupport::ToolRun check = testsupport::runTool("flac", {"-t", "-s", flac});
    EXPECT_EQ(check.exitCode, 0) << check.err.constData();
    const testsupport::ToolRun tags = testsupport::runTool("metaflac", {"--export-tags-to=-", flac});
    // The FLAC comments must match the Ogg file's, in the same order.
    EXPECT_EQ(QString::fromUtf8(tags.out).split('\n', Qt::SkipEmptyParts), lines);
    const testsupport::ToolRun listed = testsupport::runTool("metaflac", {"--list", "--block-type=PICTURE", flac});
    for (const char* field : {"type: 3 (Cover (front))", "MIME type: image/png", "width: 40", "height: 30",
                              "depth: 32"})
        EXPECT_TRUE(listed.out.contains(field)) << field << "\n" << listed.out.constData();
    // The exported picture equals the served bytes, so the PNG is embedded unchanged.
    const testsupport::ToolRun embedded = testsupport::runTool("metaflac", {"--export-picture-to=-", flac});
    EXPECT_EQ(embedded.out, png);

    // cover.jpg beside the files: the PNG as a JPEG.
    const QImage cover(out.filePath("cover.jpg"), "JPEG");
    // Only the size is compared, since JPEG is lossy.
    EXPECT_EQ(cover.size(), QSize(40, 30));
}

TEST_F(ImageRip, TheSheetsTitlesNameTheFilesWhenNoDatabaseAnswers)
{
    // The server ends with this block, so MusicBrainz is unreachable as well and the sheet's TITLE
    // lines must supply the names.
    QByteArray gone;
    {
        CddbTestServer closed([](const Request&) { return Reply::hangup(); });
        gone = "http://" + closed.address().toUtf8();
    }
    const testsupport::ProgramRun run = rip(gone, {"--format", "wav", "--tracks", "all"});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // entryList sorts by name, so "Closing Time" comes before "Opening".
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files, QDir::Name), QStringList({"Closing Time.wav", "Opening.wav"}));
}

} // namespace
