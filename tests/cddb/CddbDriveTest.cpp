#include "CddbLookupFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace cddbtest;

// The query of the disc in a drive reads its TOC through the drive handle: here a CD image of
// two tracks at blocks 0 and 1000 (cue time 00:13:25) with the lead-out at block 2000.
// Offsets 150 and 1150 are seconds 2 and 15 (n = 2 + 6 = 8), the lead-out 2150 is second 28,
// t = 26 = 0x1a: id 08001a02.
TEST_F(CddbLookup, DriveQueryAsksForTheDiscInTheDrive)
{
    QTemporaryDir dir;
    QFile bin(dir.filePath("disc.bin"));
    ASSERT_TRUE(bin.open(QIODevice::WriteOnly));
    ASSERT_TRUE(bin.resize(2000 * CD_FRAME_BYTES));
    bin.close();
    QFile cue(dir.filePath("disc.cue"));
    ASSERT_TRUE(cue.open(QIODevice::WriteOnly));
    cue.write("FILE \"disc.bin\" BINARY\r\n  TRACK 01 AUDIO\r\n    INDEX 01 00:00:00\r\n"
              "  TRACK 02 AUDIO\r\n    INDEX 01 00:13:25\r\n");
    cue.close();
    int index = -1;
    ASSERT_TRUE(AddCDImage(cue.fileName().toUtf8().constData(), &index));
    CDDriveList list{};
    list.capacity = CD_MAX_DRIVES;
    ASSERT_GT(GetCDList(&list), index);
    const CDDriveEntry& drive = list.entries[index];
    const CDHandleRequest request{12, 1, drive.hostAdapter, drive.target, drive.lun, 0, 0, 0, 0};
    const HCDROM handle = GetCDHandle(&request);
    ASSERT_NE(handle, 0u);

    serveReply(Reply::answer("200 rock 08001a02 Image / Disc\r\n"));
    CDDBMatch found{};
    CDDBQueryRecord record{1, &found};
    EXPECT_EQ(CDDBQuery(handle, &record), 1);
    EXPECT_STREQ(found.discId, "08001a02");
    ASSERT_EQ(server->requests().size(), 1u);
    EXPECT_EQ(server->requests()[0].cmd, "cddb query 08001a02 2 150 1150 28");
    CloseCDHandle(handle);

    // No handle, or a closed one: nothing is asked.
    record.count = 1;
    EXPECT_EQ(CDDBQuery(0, &record), 0);
    record.count = 1;
    EXPECT_EQ(CDDBQuery(handle, &record), 0);
    EXPECT_EQ(server->requests().size(), 1u);
}
