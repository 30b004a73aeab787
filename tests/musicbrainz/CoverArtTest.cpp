/*
 * Covers the three steps a release's front cover takes: fetching it from a cover-art server that
 * redirects to storage, checking that the bytes decode as a JPEG or PNG within the size limit, and
 * writing the accepted image into a folder as cover.jpg. Two local test servers play the archive
 * and its storage, and their request logs show what was asked.
 */
#include "cdaudio/CoverArtClient.h"
#include "ripper/CoverArt.h"
#include "support/CddbTestServer.h"

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using cddbtest::CddbTestServer;
using cddbtest::Reply;
using cddbtest::Request;

const std::string RELEASE = "5b11f4ce-a62d-471e-81fc-a69a8278c7da";

// A plain blue image saved in the given format into memory; the 8x6 default is what the size
// checks below expect.
QByteArray encoded(const char* format, QSize size = {8, 6})
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format));
    return bytes;
}

TEST(CoverArt, OnlyDecodableJpegAndPngAreTaken)
{
    const QByteArray jpeg = encoded("JPEG");
    const auto fromJpeg = ripper::checkedCover(jpeg);
    ASSERT_TRUE(fromJpeg);
    EXPECT_EQ(fromJpeg->mimeType, "image/jpeg");
    EXPECT_EQ(fromJpeg->width, 8);
    EXPECT_EQ(fromJpeg->height, 6);

    const QByteArray png = encoded("PNG");
    // Rejected inputs: empty bytes, an HTML error page, a truncated PNG, three bytes of JPEG, a
    // BMP, and a PNG one pixel wider than maxCoverSide.
    for (const QByteArray& bad : {QByteArray(), QByteArray("<html>not found</html>"), png.left(40), jpeg.left(3),
                                  encoded("BMP"), encoded("PNG", {ripper::maxCoverSide + 1, 1})})
        EXPECT_FALSE(ripper::checkedCover(bad)) << bad.left(16).toHex().constData();
}

TEST(CoverArt, FetchFollowsTheArchivesRedirectAndTellsAMissingCover)
{
    CddbTestServer storage([](const Request& request) {
        return request.path == "/img.png" ? Reply::answer("PNGDATA") : Reply::http(404);
    });
    const QByteArray location = "Location: http://" + storage.address().toUtf8() + "/img.png\r\n";
    // The archive answers only this release's front-cover path, with a 307 pointing to the storage
    // server; every other path gets a 404.
    CddbTestServer archive([location](const Request& request) {
        if (request.path != QString::fromStdString("/release/" + RELEASE + "/front"))
            return Reply::http(404);
        Reply reply = Reply::http(307);
        reply.extraHeaders = location;
        return reply;
    });
    const std::string server = "http://" + archive.address().toStdString();
    const CoverArtFetch found = fetchFrontCover(server, RELEASE, {});
    EXPECT_EQ(found.result.outcome, CDDBOutcome::Answered);
    EXPECT_EQ(found.bytes, "PNGDATA");
    ASSERT_EQ(archive.requests().size(), 1u);
    EXPECT_FALSE(archive.requests()[0].userAgent.isEmpty());

    // An unknown release gets a 404 from the archive, which reads as NoMatch with the reason "no
    // cover".
    const CoverArtFetch missing = fetchFrontCover(server, "00000000-0000-4000-8000-000000000000", {});
    EXPECT_EQ(missing.result.outcome, CDDBOutcome::NoMatch);
    EXPECT_EQ(missing.result.reason, "no cover");

    // Nothing but an MBID goes into the path.
    const CoverArtFetch refused = fetchFrontCover(server, "../../etc/passwd", {});
    EXPECT_EQ(refused.result.outcome, CDDBOutcome::Failed);
    // The count stays at two, the found and the missing fetch, so the refused id never reached the
    // server.
    EXPECT_EQ(archive.requests().size(), 2u);
}

TEST(CoverArt, CoverFileIsAJpegAndNeverReplacesOne)
{
    QTemporaryDir dir;
    const auto png = ripper::checkedCover(encoded("PNG"));
    ASSERT_TRUE(png);
    ASSERT_TRUE(ripper::writeCoverFile(dir.path(), *png));
    // The file is loaded as JPEG, so a PNG written unchanged would not load and its size would not
    // match.
    const QImage written(dir.filePath("cover.jpg"), "JPEG");
    EXPECT_EQ(written.size(), QSize(8, 6));
    EXPECT_FALSE(ripper::writeCoverFile(dir.path(), *png));  // the one there stays
    // An empty cover writes nothing.
    EXPECT_FALSE(ripper::writeCoverFile(dir.path(), {}));
}

} // namespace
