// Telling an ordinary file from a FIFO, a device, a folder or nothing, without ever blocking:
// a FIFO with no writer must not hang the check.

#include "common/RegularFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Each path is classed by regularFileProblem, which returns an empty reason for a regular file or
// a link to one. Otherwise it returns a short description or the system's error text.
TEST(RegularFile, AcceptsOrdinaryFilesAndLinksToThemAndNamesWhatElseAPathIs)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("tone.flac"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("fLaC");
    out.close();
    const QString fifo = dir.filePath(QStringLiteral("fifo.flac"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString toFile = dir.filePath(QStringLiteral("link.flac"));
    const QString toZero = dir.filePath(QStringLiteral("zero.flac"));
    ASSERT_TRUE(QFile::link(file, toFile));
    // This link is followed to its target, so it is reported as a device rather than accepted as a
    // link.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), toZero));

    // An empty reason means the path is accepted. The missing path and the empty path both get the
    // system's text.
    const struct {
        QString path;
        QString reason;
    } cases[] = {
        {file, {}},
        {toFile, {}},
        {fifo, QStringLiteral("a FIFO")},
        {toZero, QStringLiteral("a device")},
        {QStringLiteral("/dev/zero"), QStringLiteral("a device")},
        {dir.path(), QStringLiteral("a folder")},
        {dir.filePath(QStringLiteral("missing.flac")), QStringLiteral("No such file or directory")},
        {QString(), QStringLiteral("No such file or directory")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(common::regularFileProblem(c.path), c.reason) << c.path.toStdString();

    // The descriptor reads the file, in blocking mode.
    QString reason = QStringLiteral("untouched");
    // openRegularFile returns a descriptor of at least 0 and reads the file through the link. The
    // four bytes written earlier come back.
    const int fd = common::openRegularFile(toFile, &reason);
    ASSERT_GE(fd, 0);
    char head[4] = {};
    EXPECT_EQ(::read(fd, head, sizeof head), 4);
    EXPECT_EQ(QByteArray(head, 4), QByteArray("fLaC"));
    ::close(fd);
    // Refusal gives -1 and overwrites the reason with the same text that regularFileProblem gives.
    EXPECT_EQ(common::openRegularFile(fifo, &reason), -1);
    EXPECT_EQ(reason, QStringLiteral("a FIFO"));
}

} // namespace
