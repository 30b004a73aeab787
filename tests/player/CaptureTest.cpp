// What the window plays, caught on the SDL disk device: one file of every route (WAV, MP3 and
// Ogg through the library's stream, WMA through the WMA add-on, FLAC through its plug-in),
// each played alone from the playlist to its end. A WAV must arrive sample for sample.
//
// With ORVANE_CAPTURE_DIR set, the sources and what was heard (silent frames dropped) are
// also written there, so two builds can be compared byte for byte (tests/player/capture-proof.sh).

#include "PlayerTestKit.h"

#include "player/TBASSPlayer.h"
#include "player/TForm1.h"
#include "support/DiskSpeaker.h"
#include "support/ExternalTool.h"
#include "support/ScriptedDesktop.h"
#include "support/TempSettings.h"

#include <QDir>
#include <QFile>
#include <QtEndian>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// The PCM of a 16-bit WAV's data chunk.
testsupport::StereoSamples wavSamples(const QString& path)
{
    const QByteArray bytes = testsupport::readFile(path);
    qsizetype at = 12;
    while (at + 8 <= bytes.size()) {
        const QByteArray id = bytes.mid(at, 4);
        const auto size = qFromLittleEndian<quint32>(bytes.constData() + at + 4);
        if (id == "data")
            return testsupport::samplesOf(bytes.mid(at + 8, qsizetype(size)));
        at += 8 + qsizetype(size) + qsizetype(size & 1);
    }
    return {};
}

void keep(const QString& folder, const QString& name, const QByteArray& bytes)
{
    if (!folder.isEmpty())
        testsupport::writeFile(QDir(folder).filePath(name), bytes);
}

QByteArray bytesOf(const testsupport::StereoSamples& samples)
{
    return QByteArray(reinterpret_cast<const char*>(samples.data()), qsizetype(samples.size() * sizeof(std::int16_t)));
}

class Capture : public ::testing::Test {
protected:
    QTemporaryDir files;
    testsupport::TempSettings settings;
    testsupport::ScriptedDesktop desktop;
};

TEST_F(Capture, EveryRouteThroughTheWindowPlaysItsFileToTheEnd)
{
    const QString keptIn = qEnvironmentVariable("ORVANE_CAPTURE_DIR");
    const struct {
        const char* name;
        int hz;
    } sources[] = {{"tone.wav", 440}, {"tone.mp3", 550}, {"tone.ogg", 660}, {"tone.wma", 770}, {"tone.flac", 880}};
    for (const auto& source : sources) {
        const QString name = QString::fromLatin1(source.name);
        SCOPED_TRACE(source.name);
        const QString path = makeTone(files.path(), name, source.hz, 1.5,
                                      {QStringLiteral("-af"), QStringLiteral("volume=0.8")});
        ASSERT_FALSE(path.isEmpty());
        testsupport::StereoSamples heard;
        {
            testsupport::DiskSpeaker speaker;
            {
                TForm1 window({}, programFolder());
                window.FormShow();
                window.ClearAll1Click();
                window.AddPaths({path});
                ASSERT_EQ(window.EntryCount(), 1);
                window.SelectEntry(0);
                window.spSkinButton2Click();
                ASSERT_TRUE(waitUntil([&] { return window.Player()->Mode() == TPlayerState::Stopped; }, 30000));
                window.FormClose();
            }
            heard = speaker.heard();
        }
        EXPECT_TRUE(desktop.boxes.empty());
        // 1.5 s of stereo, give or take an encoder's padding.
        EXPECT_NEAR(double(heard.size()) / 2 / 44100, 1.5, 0.1);
        if (name.endsWith(QLatin1String(".wav"))) {
            EXPECT_TRUE(heard == testsupport::DiskSpeaker::withoutSilentFrames(wavSamples(path)));
        }
        keep(keptIn, name, testsupport::readFile(path));
        keep(keptIn, name + QStringLiteral(".heard.raw"), bytesOf(heard));
    }
}

} // namespace
