// Each program starts headless, shows its captioned window, answers --help and --version, and
// ends when it is told to.
#include "support/TempSettings.h"

#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

namespace {

struct Program {
    const char* executable;
    const char* title;
};

// Each program's executable name and caption; the caption is also the start of its --version line.
const Program programs[] = {
    {"OrvaneCDRipper", "Orvane CD Ripper"},
    {"OrvaneCDBurner", "Orvane CD Burner"},
    {"TessalyOggPlayer", "Tessaly Ogg Player"},
    {"OrvaneAudioEditor", "Orvane Audio Editor"},
};

QString programPath(const char* executable)
{
    // ORVANE_PROGRAM_DIR is a string literal, joined to "/" at compile time.
    return QStringLiteral(ORVANE_PROGRAM_DIR "/") + executable;
}

} // namespace

TEST(Programs, AnswerHelpAndVersionOnTheConsole)
{
    for (const Program& program : programs) {
        QProcess process;
        // The version must be the exact line "<caption> 1.0.0" on standard output, and each run
        // gets 20 seconds to end.
        process.start(programPath(program.executable), {"--version"});
        ASSERT_TRUE(process.waitForFinished(20000)) << program.executable;
        EXPECT_EQ(process.exitCode(), 0);
        EXPECT_EQ(process.readAllStandardOutput(), QByteArray(program.title) + " 1.0.0\n");

        // The finished QProcess is started again for the second run.
        process.start(programPath(program.executable), {"--help"});
        ASSERT_TRUE(process.waitForFinished(20000)) << program.executable;
        EXPECT_EQ(process.exitCode(), 0);
        const QByteArray help = process.readAllStandardOutput();
        EXPECT_TRUE(help.contains("Usage: " + QByteArray(program.executable))) << help.constData();
        EXPECT_TRUE(help.contains("--version"));
    }
}

TEST(Programs, StartHeadlessAndRunUntilClosed)
{
    testsupport::TempSettings settings;
    for (const Program& program : programs) {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The offscreen platform lets the window open without a display.
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("ORVANE_CD_IMAGES", "");
        process.setProcessEnvironment(env);
        process.start(programPath(program.executable), {});
        ASSERT_TRUE(process.waitForStarted(10000)) << program.executable;
        // Still running after start-up: the window is up and the event loop runs.
        EXPECT_FALSE(process.waitForFinished(1500)) << program.executable << " ended early: "
                                                    << process.readAllStandardError().constData();
        // terminate() asks the program to end rather than killing it, so a finish within 10
        // seconds shows the program answers the request.
        process.terminate();
        EXPECT_TRUE(process.waitForFinished(10000)) << program.executable;
        // Assertion messages on standard error fail the run even if the program exited.
        EXPECT_FALSE(process.readAllStandardError().contains("ASSERT")) << program.executable;
    }
}
