// The decoders go into libbass.so, which loads into programs that bring their own Qt (and into
// plug-in hosts that bring none): nothing of Qt may come with them.

#include "support/ExternalTool.h"

#include <gtest/gtest.h>

TEST(QtFree, TheSoundLibraryCarryingTheDecodersNeedsNoQt)
{
    const auto run = testsupport::runTool(QStringLiteral("readelf"),
                                          {QStringLiteral("-d"), QStringLiteral(ORVANE_PROGRAM_DIR "/libbass.so")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    ASSERT_TRUE(run.out.contains("NEEDED")) << "no dynamic section read";
    EXPECT_TRUE(run.out.contains("libmpg123")) << "the decoders are not inside";
    EXPECT_FALSE(run.out.contains("libQt")) << run.out.toStdString();
}
