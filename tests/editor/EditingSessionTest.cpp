// A whole editing session through the window, on real files: open a WAV, cut a second, move,
// paste, amplify, undo, save as MP3 and open that again.
#include "EditorFixture.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <cmath>
#include <numbers>
#include <vector>

namespace editortest {
namespace {

using EditingSession = EditorFixture;

// 3 s of 16-bit stereo at 44100 Hz: a 1 kHz tone at half level from 0.5 s to 1.5 s on both
// channels, silence elsewhere.
void writeToneWav(const QString& path)
{
    constexpr int kRate = 44100;
    constexpr int kFrames = 3 * kRate;
    // Four bytes per frame (two 16-bit channels); the zero fill is the silence around the tone.
    QByteArray data(kFrames * 4, '\0');
    // Frames 22050 to 66149, that is 0.5 s up to 1.5 s.
    for (int i = kRate / 2; i < 3 * kRate / 2; ++i) {
        // 16384 is half of the 16-bit full scale 32768, which is why later peaks expect 0.5.
        const auto value = qint16(std::lrint(16384 * std::sin(2 * std::numbers::pi * 1000 * i / kRate)));
        // The frame is interleaved: the left sample at offset 0, the right at offset 2, both the
        // same value.
        qToLittleEndian<qint16>(value, data.data() + i * 4);
        qToLittleEndian<qint16>(value, data.data() + i * 4 + 2);
    }
    // A 44-byte PCM header: RIFF size 36 + data, a 16-byte fmt chunk with format 1 (PCM), 2
    // channels, 44100 Hz, byte rate 44100 * 4, block align 4, 16 bits, then the data chunk and its
    // size.
    QByteArray header;
    auto u32 = [&header](quint32 v) { char b[4]; qToLittleEndian(v, b); header.append(b, 4); };
    auto u16 = [&header](quint16 v) { char b[2]; qToLittleEndian(v, b); header.append(b, 2); };
    header.append("RIFF");
    u32(quint32(36 + data.size()));
    header.append("WAVEfmt ");
    u32(16);
    u16(1);
    u16(2);
    u32(kRate);
    u32(kRate * 4);
    u16(4);
    u16(16);
    header.append("data");
    u32(quint32(data.size()));
    QFile file(path);
    // An ASSERT in a void helper leaves only the helper; the test goes on and fails later when
    // opening the file.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(header + data);
}

TEST_F(EditingSession, OpenCutMovePasteAmplifyUndoSaveAsMp3AndReopen)
{
    const QString source = settings.folder() + "/tone.wav";
    writeToneWav(source);
    start();
    auto& w = main();

    // The scripted answer is the path the next file dialog returns, here the one btnOpenClick
    // shows.
    desktop.answerFiles({source});
    w.btnOpenClick();
    ASSERT_TRUE(boxTexts().isEmpty()) << boxTexts().join('|').toStdString();
    EXPECT_EQ(positionTexts(), (QStringList{"0:03.000", "0:00.000", "0:00.000", "0:00.000"}));
    EXPECT_EQ(w.lblStatusFile->text(), source);
    EXPECT_EQ(w.lblStatusFormat->text(), "PCM 16 bit, 44100 Hz, stereo");
    EXPECT_EQ(w.windowTitle(), "tone.wav - Orvane Audio Editor");

    // The selection is exactly the tone, 0.5 s to 1.5 s.
    select(0.5, 1.5);
    EXPECT_EQ(positionTexts(), (QStringList{"0:03.000", "0:00.500", "0:01.500", "0:01.500"}));
    w.btnCutClick();
    EXPECT_EQ(positionTexts()[0], "0:02.000");
    // After the cut, 0 to 0.5 s is the old leading silence and 0.5 to 2 s the old trailing
    // silence, so no tone is left in the first two seconds.
    EXPECT_LT(peak(0, 0, 2), 0.001F) << "the tone went with the cut";
    EXPECT_EQ(w.windowTitle(), "tone.wav* - Orvane Audio Editor");

    // An empty selection at 1.0 s puts the cursor there; the paste inserts the cut second, so the
    // tone now spans 1.0 s to 2.0 s.
    select(1.0, 1.0);
    w.btnPasteClick();
    EXPECT_EQ(positionTexts()[0], "0:03.000");
    EXPECT_NEAR(peak(0, 1.0, 2.0), 0.5F, 0.01F);

    select(1.0, 2.0);
    // Amplify + runs as a long operation, so its result is checked only after waitForOperation;
    // with depth 150 the level goes from 0.5 to 0.75.
    w.btnAmplifyPlusClick();
    waitForOperation();
    EXPECT_NEAR(peak(0, 1.0, 2.0), 0.75F, 0.01F);
    EXPECT_EQ(positionTexts(), (QStringList{"0:03.000", "0:01.000", "0:02.000", "0:02.000"}));

    w.btnUndoClick();
    EXPECT_NEAR(peak(0, 1.0, 2.0), 0.5F, 0.01F);
    EXPECT_EQ(positionTexts()[0], "0:03.000");

    const QString mp3 = settings.folder() + "/moved.mp3";
    desktop.answerFiles({mp3});
    w.SaveAs1Click();
    ASSERT_TRUE(boxTexts().isEmpty()) << boxTexts().join('|').toStdString();
    // Only a size floor: three seconds of encoded stereo is expected to exceed 10000 bytes.
    EXPECT_TRUE(QFileInfo(mp3).size() > 10000);
    EXPECT_EQ(w.lblStatusFile->text(), mp3);
    EXPECT_TRUE(w.lblStatusFormat->text().startsWith("MPEG Layer 3, 44100 Hz")) << w.lblStatusFormat->text().toStdString();
    EXPECT_EQ(w.windowTitle(), "moved.mp3 - Orvane Audio Editor");
    // A successful Save As clears the modified state, and the title loses its asterisk.
    EXPECT_FALSE(control().isModified());

    desktop.answerFiles({mp3});
    w.btnOpenClick();
    ASSERT_TRUE(boxTexts().isEmpty()) << boxTexts().join('|').toStdString();
    const QStringList reopened = positionTexts();
    // Decoded MP3 can run up to a frame longer, so only the prefix "0:03.0" is checked.
    EXPECT_TRUE(reopened[0].startsWith("0:03.0")) << reopened[0].toStdString() << " (an MP3 frame at most longer)";
    EXPECT_EQ(reopened.mid(1), (QStringList{"0:00.000", "0:00.000", "0:00.000"}));
    EXPECT_TRUE(w.lblStatusFormat->text().startsWith("MPEG Layer 3, 44100 Hz"));
    // The tone is where it was pasted, at its level, and silence where it was cut from.
    EXPECT_NEAR(peak(0, 1.1, 1.9), 0.5F, 0.05F);
    EXPECT_NEAR(peak(1, 1.1, 1.9), 0.5F, 0.05F);
    // The windows keep 0.1 s away from each edge of the tone, leaving room for codec smearing at
    // the boundaries.
    EXPECT_LT(peak(0, 0.1, 0.9), 0.02F);
    EXPECT_LT(peak(0, 2.1, 2.9), 0.02F);
}

} // namespace
} // namespace editortest
