// The MP3 CD: the data-disc list, the ISO image written through libburn's stdio: drive, and
// what independent ISO readers find in it.

#include "WriterFixture.h"

#include "cdwriter/ImageRecorder.h"
#include "support/ExternalTool.h"
#include "support/TempSettings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace cdwritertest;
using testsupport::runTool;

namespace {

// Each test starts with device 0 active, write type 1 set, and the three names listed, each backed
// by its own file in a temporary folder.
class DataDisc : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(writer.SetActiveDevice(0));
        writer.SetWriteType(1);
        for (const QString& name : names) {
            QByteArray bytes;
            for (int i = 0; i < 50000 + 1000 * int(bytes.size() % 7); ++i)
                bytes.append(char((i * 31 + name.size() * 17) & 0xff));
            // Each file ends with its own name in UTF-8, so the contents differ from file to file
            // and a swap between names shows in the byte-for-byte comparison.
            testsupport::writeFile(sources.filePath(name), bytes + name.toUtf8());
            ASSERT_TRUE(writer.AddISOFile(name, sources.filePath(name))) << name.toStdString();
        }
    }

    // Attaches an EventLog and waits for the writer to go idle, so the returned list holds the
    // whole run, from PreparingToWrite to its final event.
    QStringList run()
    {
        EventLog log(writer);
        EXPECT_TRUE(writer.WriteDisc());
        writer.WaitUntilIdle();
        return log.events;
    }

    // The run's events with the status notices, whose number depends on the drive's pace,
    // reduced to the last one.
    static QStringList withLastStatusOnly(QStringList events)
    {
        // Walks backwards from the second-to-last event and drops every status event that is
        // followed by another. Going backwards keeps the comparison valid after removeAt shifts
        // the later items down. For example, Start, Status, Status, Status, Close becomes Start,
        // Status, Close, keeping the last status.
        for (int i = events.size() - 2; i >= 0; --i)
            if (events[i].startsWith(QLatin1String("TrackWriteStatus"))
                && events[i + 1].startsWith(QLatin1String("TrackWriteStatus")))
                events.removeAt(i);
        return events;
    }

    // The names cover non-ASCII letters, a dash and a fraction, and a name longer than 64
    // characters. The extraction checks expect all of them unchanged.
    const QStringList names = {QStringLiteral("Ünïcödé Sòng – ½.mp3"), QStringLiteral("plain.mp3"),
                               QStringLiteral("A rather long file name that runs past sixty-four characters in all.mp3")};
    QTemporaryDir sources;
    ImageRecorderDir images;
    cdwriter::TCDWriterXP writer;
};

} // namespace

TEST_F(DataDisc, ListAddsRemovesAndEnumeratesTheRootFolder)
{
    EXPECT_EQ(writer.GetISOFileCount(), 3);
    // Additions are refused for a name that differs only in letter case from one already listed,
    // for a name with a path separator, for a missing source, and for an empty name. None of these
    // changes the count.
    EXPECT_FALSE(writer.AddISOFile(QStringLiteral("PLAIN.MP3"), sources.filePath(names[1])));  // taken
    EXPECT_FALSE(writer.AddISOFile(QStringLiteral("a/b.mp3"), sources.filePath(names[1])));
    EXPECT_FALSE(writer.AddISOFile(QStringLiteral("gone.mp3"), sources.filePath(QStringLiteral("gone.mp3"))));
    EXPECT_FALSE(writer.AddISOFile(QString(), sources.filePath(names[1])));

    QStringList seen;
    // Every listed item must sit in the root "\" with a backslash-joined item path, be a file,
    // have a valid date, and report its source's size.
    QObject::connect(&writer, &cdwriter::TCDWriterXP::OnEnumISOItems,
                     [&](const QString& parent, const QString& item, const QString& name, const QString& source,
                         bool isDirectory, const QDateTime& date, qint64 size) {
                         EXPECT_EQ(parent, QStringLiteral("\\"));
                         EXPECT_EQ(item, QStringLiteral("\\") + name);
                         EXPECT_FALSE(isDirectory);
                         EXPECT_TRUE(date.isValid());
                         EXPECT_EQ(size, QFileInfo(source).size());
                         seen << name;
                     });
    writer.EnumISOItems(QStringLiteral("\\"));
    // Enumeration reports the files in the order they were added.
    EXPECT_EQ(seen, names);

    // The image size is the files' blocks plus the file system, and follows the list.
    const int withThree = writer.GetISOImageSize();
    // Each file is rounded up to whole 2048-byte blocks. The image must be larger than these
    // blocks together, with the file system adding fewer than 400.
    std::int64_t fileBlocks = 0;
    for (const QString& name : names)
        fileBlocks += (QFileInfo(sources.filePath(name)).size() + 2047) / 2048;
    EXPECT_GT(withThree, fileBlocks);
    EXPECT_LT(withThree, fileBlocks + 400);
    EXPECT_TRUE(writer.RemoveISOItem(QStringLiteral("plain.mp3")));
    // A second removal of the same name fails because the name is already gone.
    EXPECT_FALSE(writer.RemoveISOItem(QStringLiteral("plain.mp3")));
    EXPECT_LT(writer.GetISOImageSize(), withThree);
    writer.ResetISOImage();
    EXPECT_EQ(writer.GetISOFileCount(), 0);
    EXPECT_EQ(writer.GetISOImageSize(), 0);
}

TEST_F(DataDisc, ImageHoldsExactlyTheFilesUnderTheirNames)
{
    const int blocks = writer.GetISOImageSize();
    // A successful run writes one track of `blocks` blocks. After the status notices are reduced,
    // the single remaining status reports every block written.
    EXPECT_EQ(withLastStatusOnly(run()),
              (QStringList{QStringLiteral("PreparingToWrite"), QStringLiteral("TrackWriteStart 1 %1").arg(blocks),
                           QStringLiteral("TrackWriteStatus 1 %1").arg(blocks), QStringLiteral("ClosingTrack 1"),
                           QStringLiteral("ClosingDisc"), QStringLiteral("WritingComplete")}));
    ASSERT_EQ(images.files().size(), 1) << writer.GetExtendedError().toStdString();
    const QString iso = QDir(images.path()).filePath(images.files()[0]);
    ASSERT_TRUE(iso.endsWith(QLatin1String(".iso")));
    // The .iso file is exactly the reported block count times 2048 bytes.
    EXPECT_EQ(QFileInfo(iso).size(), qint64(blocks) * 2048);
    EXPECT_EQ(writer.GetDiscStatus(), cdwriter::DiscStatusClosed);

    // Each name tree on its own, through xorriso: Rock Ridge, then Joliet with Rock Ridge
    // ignored. Both keep the names as they are; the files come out byte for byte.
    QStringList expected = names;
    expected.sort();
    for (const char* tree : {"any", "norock"}) {
        QTemporaryDir out;
        const testsupport::ToolRun extract =
            runTool(QStringLiteral("xorriso"), {QStringLiteral("-read_fs"), QLatin1String(tree), QStringLiteral("-osirrox"),
                                                QStringLiteral("on"), QStringLiteral("-indev"), iso, QStringLiteral("-extract"),
                                                QStringLiteral("/"), out.filePath(QStringLiteral("disc"))});
        ASSERT_EQ(extract.exitCode, 0) << tree << ": " << extract.err.toStdString();
        // Both lists are sorted, so the order in which the files are extracted does not matter.
        QStringList extracted =
            QDir(out.filePath(QStringLiteral("disc"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        extracted.sort();
        EXPECT_EQ(extracted, expected) << tree;
        for (const QString& name : names)
            EXPECT_EQ(testsupport::readFile(out.filePath(QStringLiteral("disc/") + name)),
                      testsupport::readFile(sources.filePath(name)))
                << tree << ": " << name.toStdString();
    }

    // The plain ISO 9660 tree, through isoinfo: the same three files and nothing else.
    const testsupport::ToolRun plain = runTool(QStringLiteral("isoinfo"), {QStringLiteral("-f"), QStringLiteral("-i"), iso});
    ASSERT_EQ(plain.exitCode, 0) << plain.err.toStdString();
    // The plain ISO 9660 tree holds only the upper-cased short names with a ";1" version, so each
    // line must end in ".MP3;1" whatever the original name.
    const QStringList plainNames = QString::fromLatin1(plain.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_EQ(plainNames.size(), 3) << plain.out.toStdString();
    for (const QString& name : plainNames)
        EXPECT_TRUE(name.endsWith(QLatin1String(".MP3;1"))) << name.toStdString();
}

TEST_F(DataDisc, TestRunWritesNothingAndFailedRunsLeaveNoImage)
{
    // A test run gives the same six events as a real run, but writes no image and leaves the disc
    // status empty.
    writer.SetTestWrite(true);
    const QStringList test = withLastStatusOnly(run());
    EXPECT_EQ(test.size(), 6) << test.join(", ").toStdString();
    EXPECT_EQ(test.last(), QStringLiteral("WritingComplete"));
    EXPECT_TRUE(images.files().isEmpty());
    EXPECT_EQ(writer.GetDiscStatus(), cdwriter::DiscStatusEmpty);
    // Test mode is cleared here so the failure cases below attempt real writes.
    writer.SetTestWrite(false);

    // A source that vanished since it was listed.
    QFile::remove(sources.filePath(names[1]));
    // The vanished file is named in a TrackFileError, and the run ends in a WriteError without any
    // track events or image.
    EXPECT_EQ(run(), (QStringList{QStringLiteral("PreparingToWrite"), QStringLiteral("TrackFileError 0 plain.mp3"),
                                  QStringLiteral("WriteError 2 0")}));
    EXPECT_TRUE(images.files().isEmpty());

    // More than the disc holds: a sparse file just past the capacity.
    writer.ResetISOImage();
    const QString big = sources.filePath(QStringLiteral("big.mp3"));
    QFile file(big);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Sized at the full capacity in blocks, the file alone fills the disc, so the file system's
    // own blocks push the image past it.
    ASSERT_TRUE(file.resize(qint64(cdwriter::ImageRecorder::kCapacityBlocks) * 2048));
    file.close();
    ASSERT_TRUE(writer.AddISOFile(QStringLiteral("big.mp3"), big));
    EXPECT_GT(writer.GetISOImageSize(), writer.GetDiscCapacity(0));
    // An oversized image fails right after PreparingToWrite, before any track starts.
    EXPECT_EQ(run(), (QStringList{QStringLiteral("PreparingToWrite"), QStringLiteral("WriteError 3 1021")}));
    EXPECT_TRUE(images.files().isEmpty());

    // An empty list.
    writer.ResetISOImage();
    // An empty list fails in the same way, with its own error code.
    EXPECT_EQ(run(), (QStringList{QStringLiteral("PreparingToWrite"), QStringLiteral("WriteError 4 0")}));
}
