// The recorder list, the image recorder's folder, and the control's conversions.

#include "WriterFixture.h"

#include "cdwriter/ImageRecorder.h"
#include "support/TempSettings.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace cdwritertest;

// Settings live in a temporary place and an image-recorder folder is set, so the list holds
// exactly one device, whose drive letter is that folder's path. Index 1 is past the end, so its
// vendor comes back empty rather than failing.
TEST(Control, WithoutRealRecordersTheListHoldsJustTheImageRecorder)
{
    testsupport::TempSettings settings;
    ImageRecorderDir images;
    cdwriter::TCDWriterXP writer;
    ASSERT_EQ(writer.GetDeviceCount(), 1);
    EXPECT_EQ(writer.GetDeviceDriveLetter(0), images.path());
    EXPECT_FALSE(writer.GetDeviceVendor(0).isEmpty());
    EXPECT_FALSE(writer.GetDeviceProduct(0).isEmpty());
    EXPECT_TRUE(writer.GetDeviceVendor(1).isEmpty());

    // Nothing is active until chosen; a bad index leaves nothing active.
    EXPECT_EQ(writer.GetMaxWriteSpeed(), 0);
    EXPECT_FALSE(writer.IsDiscPresent());
    EXPECT_FALSE(writer.SetActiveDevice(1));
    EXPECT_TRUE(writer.SetActiveDevice(0));
    // Once device 0 is chosen, the image recorder reports a speed of at least 1, accepts
    // burn-proof and a speed of 8, and answers false to DeviceSupports(3).
    EXPECT_GE(writer.GetMaxWriteSpeed(), 1);
    EXPECT_TRUE(writer.IsBurnProofSupported());
    EXPECT_TRUE(writer.SetBurnProof(true));
    EXPECT_TRUE(writer.SetWriteSpeed(8));
    EXPECT_FALSE(writer.DeviceSupports(3));
    EXPECT_FALSE(writer.SetActiveDevice(-1));
    EXPECT_FALSE(writer.IsDiscPresent());
}

// The cases run in order. A value in the environment wins over the ini file's image_folder.
// "none", in either letter case, drops the image recorder, which leaves zero devices.
TEST(Control, ImageRecorderFolderComesFromEnvironmentThenSettings)
{
    testsupport::TempSettings settings;
    settings.writeIni("[write]\nimage_folder=" + settings.folder().toUtf8() + "/from settings\n");
    struct Case {
        const char* environment;  // nullptr: unset
        QString folder;           // empty: no image recorder
    };
    const std::vector<Case> cases = {
        {nullptr, settings.folder() + QStringLiteral("/from settings")},
        {"/tmp/from environment", QStringLiteral("/tmp/from environment")},
        {"none", QString()},
        {"NONE", QString()},
    };
    for (const Case& c : cases) {
        // dir keeps the case's ImageRecorderDir alive while the folder and a new writer are
        // checked.
        std::unique_ptr<ImageRecorderDir> dir;
        if (c.environment)
            dir = std::make_unique<ImageRecorderDir>(QString::fromUtf8(c.environment));
        else
            qunsetenv("ORVANE_IMAGE_RECORDER_DIR");
        EXPECT_EQ(cdwriter::imageRecorderFolder(), c.folder) << (c.environment ? c.environment : "unset");
        // A new writer is built for each case, so its device list reflects that case's folder.
        cdwriter::TCDWriterXP writer;
        EXPECT_EQ(writer.GetDeviceCount(), c.folder.isEmpty() ? 0 : 1);
        EXPECT_EQ(writer.imageRecorder() != nullptr, !c.folder.isEmpty());
    }
    // A relative folder lies in the settings folder, not in the working directory.
    qunsetenv("ORVANE_IMAGE_RECORDER_DIR");
    // The relative "images/burned" resolves to the settings folder joined with "images/burned".
    settings.writeIni("[write]\nimage_folder=images/burned\n");
    EXPECT_EQ(cdwriter::imageRecorderFolder(), QDir(settings.folder()).filePath(QStringLiteral("images/burned")));
    settings.writeIni("[write]\nimage_folder=none\n");
    EXPECT_TRUE(cdwriter::imageRecorderFolder().isEmpty());
}

TEST(Control, BlocksToTimeTextAndBytes)
{
    ImageRecorderDir images;
    cdwriter::TCDWriterXP writer;
    // Blocks print as minutes:seconds:blocks at 75 blocks a second. For example, 359846 = 79 ×
    // 4500 + 57 × 75 + 71. Minutes grow past two digits (450000 gives 100:00:00), and a negative
    // count shows as zero.
    const std::vector<std::pair<int, const char*>> times = {
        {0, "00:00:00"}, {1, "00:00:01"}, {74, "00:00:74"}, {75, "00:01:00"},
        {4500, "01:00:00"}, {359846, "79:57:71"}, {450000, "100:00:00"}, {-5, "00:00:00"},
    };
    for (const auto& [blocks, text] : times)
        EXPECT_EQ(writer.BlocksToTimeText(blocks), QLatin1String(text)) << blocks;
    // The second argument picks the block size: 1 counts 2048-byte blocks and 0 counts 2352-byte
    // raw audio blocks.
    EXPECT_EQ(writer.BlocksToBytes(359846, 1), 359846LL * 2048);
    EXPECT_EQ(writer.BlocksToBytes(359846, 0), 359846LL * 2352);
}
