/*
 * Helpers shared by the plug-in tests: a temporary folder filled by copying built plug-ins,
 * fixtures or literal bytes into it, a recorder that appends every message its window handler
 * receives, a polling wait that keeps the Qt event loop running, and a WAV maker that runs ffmpeg
 * once to write the file and once more to read its samples back. Failures are reported through
 * non-fatal gtest expectations, so a failed copy or tool run marks the test failed but the helper
 * still returns normally.
 */
#include "PluginTestKit.h"

#include "support/ExternalTool.h"
#include "support/TempSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <gtest/gtest.h>

PluginFolder::PluginFolder()
{
    // QTemporaryDir can fail to create its directory; checking here flags that before any copy is
    // aimed at an invalid path.
    EXPECT_TRUE(m_dir.isValid());
}

void PluginFolder::addPlugin(const QString& name, const QString& as) const
{
    // An empty `as` keeps the source name: addPlugin("in_flac.so") copies to <tmp>/in_flac.so,
    // while addPlugin("in_flac.so", "x.so") gives the copy a new name.
    const QString target = m_dir.filePath(as.isEmpty() ? name : as);
    // QFile::copy does not overwrite, so adding the same target name twice fails this expectation
    // the second time; the target path is streamed into the failure message.
    EXPECT_TRUE(QFile::copy(QStringLiteral(ORVANE_PROGRAM_DIR "/Plugins/") + name, target)) << target.toStdString();
}

void PluginFolder::addFixture(const QString& name, const QString& as) const
{
    const QString target = m_dir.filePath(as.isEmpty() ? name : as);
    EXPECT_TRUE(QFile::copy(QStringLiteral(ORVANE_PLUGIN_FIXTURES "/") + name, target)) << target.toStdString();
}

void PluginFolder::addFile(const QString& name, const QByteArray& contents) const
{
    testsupport::writeFile(m_dir.filePath(name), contents);
}

NoticeRecorder::NoticeRecorder()
{
    // The handler captures `this`, so a recorder must stay where it was built while its window can
    // still deliver messages.
    window.setHandler([this](unsigned message, intptr_t wParam, intptr_t lParam) {
        notices.push_back({message, wParam, lParam});
    });
}

int NoticeRecorder::count(unsigned message) const
{
    // Counts every notice whose message id matches, whatever its parameters.
    int n = 0;
    for (const Notice& notice : notices)
        n += notice.message == message ? 1 : 0;
    return n;
}

bool waitUntil(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        // On timeout `done` is asked once more, so a condition that became true during the last
        // sleep still counts as success.
        if (timer.elapsed() > timeoutMs)
            return done();
        // Processing events lets posted messages reach the recorder's window; the 2 ms sleep keeps
        // the loop from spinning.
        QCoreApplication::processEvents();
        QThread::msleep(2);
    }
    return true;
}

QString makeTestWav(const QString& folder, int seconds, int sampleRate, QByteArray* pcm)
{
    // The file name is fixed, so two calls on the same folder write the same file; "-y" lets
    // ffmpeg replace it without asking.
    const QString path = QDir(folder).filePath(QStringLiteral("source.wav"));
    const QString source = QStringLiteral(
                               "aevalsrc=0.4*sin(2*PI*(200+150*t)*t)+0.05*(random(0)-0.5)|"
                               "0.4*sin(2*PI*(330+60*t)*t)+0.05*(random(1)-0.5):s=%1:d=%2")
                               .arg(sampleRate)
                               .arg(seconds);
    // The two '|'-separated expressions give two channels, pcm_s16le stores 16-bit little-endian
    // samples, and s and d set the rate and length in seconds.
    const auto made = testsupport::runTool(QStringLiteral("ffmpeg"),
                                           {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"),
                                            QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), source,
                                            QStringLiteral("-c:a"), QStringLiteral("pcm_s16le"), path});
    EXPECT_EQ(made.exitCode, 0) << made.err.toStdString();
    if (pcm) {
        // Decoding the written file back to raw s16le on stdout gives the samples exactly as
        // stored, without the WAV header, for byte comparison.
        const auto raw = testsupport::runTool(QStringLiteral("ffmpeg"),
                                              {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), path,
                                               QStringLiteral("-f"), QStringLiteral("s16le"), QStringLiteral("-")});
        EXPECT_EQ(raw.exitCode, 0);
        *pcm = raw.out;
    }
    return path;
}
