// The editor's --wave-image paints with the colours and scales the window stores in
// settings.ini, so a scripted picture looks like the window.

#include "support/ProgramRun.h"
#include "support/TempSettings.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>

namespace {

const QString kEditor = QStringLiteral(ORVANE_PROGRAM_DIR "/OrvaneAudioEditor");

// A second of a quiet 16-bit stereo sine as a WAV file.
void writeQuietTone(const QString& path)
{
    constexpr int kRate = 44100, kFrames = 44100;
    QByteArray data;
    for (int f = 0; f < kFrames; ++f) {
        const auto v = qint16(std::lround(8000 * std::sin(2 * M_PI * 440 * f / kRate)));
        for (int ch = 0; ch < 2; ++ch) {
            char bytes[2];
            qToLittleEndian(v, bytes);
            data.append(bytes, 2);
        }
    }
    auto u32 = [](quint32 v) { char b[4]; qToLittleEndian(v, b); return QByteArray(b, 4); };
    auto u16 = [](quint16 v) { char b[2]; qToLittleEndian(v, b); return QByteArray(b, 2); };
    QByteArray wav = "RIFF" + u32(quint32(36 + data.size())) + "WAVEfmt " + u32(16) + u16(1) + u16(2) + u32(kRate)
                   + u32(kRate * 4) + u16(4) + u16(16) + "data" + u32(quint32(data.size())) + data;
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(wav);
}

QImage picture(const QString& tone, const QString& out)
{
    QProcess p;
    p.setProcessEnvironment(testsupport::headlessEnvironment());
    p.start(kEditor, {QStringLiteral("--wave-image"), tone, out, QStringLiteral("--size"), QStringLiteral("400x160")});
    const testsupport::ProgramRun r = testsupport::finishProgram(p);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    return QImage(out).convertToFormat(QImage::Format_RGB32);
}

int count(const QImage& image, QRgb colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixel(x, y) == colour;
    return n;
}

} // namespace

TEST(WaveImageStyle, PicturesUseTheStoredColoursAndScales)
{
    QTemporaryDir dir;
    const QString tone = dir.filePath(QStringLiteral("tone.wav"));
    writeQuietTone(tone);
    testsupport::TempSettings settings;
    const QRgb defaultBackground = qRgb(0x1A, 0x40, 0x6F); // 7290906, red in the low byte
    const QRgb red = qRgb(255, 0, 0);
    constexpr int kScaleWidth = 56; // the vertical scale, on the right

    const QImage standard = picture(tone, dir.filePath(QStringLiteral("standard.png")));
    ASSERT_FALSE(standard.isNull());
    EXPECT_GT(count(standard, defaultBackground), 0);
    EXPECT_EQ(count(standard, red), 0);
    // The horizontal scale fills the bottom rows.
    EXPECT_NE(standard.pixel(10, standard.height() - 1), defaultBackground);

    settings.writeIni("[color]\nBackground=255\n[scales]\nScaleXVisible=0\n");
    const QImage styled = picture(tone, dir.filePath(QStringLiteral("styled.png")));
    ASSERT_FALSE(styled.isNull());
    EXPECT_EQ(count(styled, defaultBackground), 0);
    EXPECT_GT(count(styled, red), 0);
    // No horizontal scale: the quiet wave's lane runs to the bottom row, all background but the
    // cursor in the first column.
    const int bottom = styled.height() - 1;
    for (int x = 1; x < styled.width() - kScaleWidth; ++x)
        ASSERT_EQ(styled.pixel(x, bottom), red) << "column " << x;
}
