// bench_player_effects RAW: runs the player's flanger over RAW (16-bit stereo PCM) in the
// mixer's 4096-frame blocks, writing the result to RAW.out, and prints "flanger_ms N". Then
// times 10,000 spectrum frames (band values from magnitudes, and the bars drawn) and prints
// "spectrum_frame_us N", the microseconds of one frame.

#include "player/Flanger.h"
#include "player/SpectrumBands.h"
#include "player/SpectrumBox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>

#include <cmath>
#include <cstdio>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 2)
        return 1;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QFile in(QString::fromLocal8Bit(argv[1]));
    QFile out(QString::fromLocal8Bit(argv[1]) + QStringLiteral(".out"));
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly))
        return 1;

    QElapsedTimer timer;
    timer.start();
    Flanger flanger;
    flanger.reset();
    std::vector<char> block(4096 * 4);
    for (;;) {
        const qint64 got = in.read(block.data(), qint64(block.size()));
        if (got <= 0)
            break;
        flanger.process(block.data(), std::uint32_t(got));
        out.write(block.data(), got);
    }
    out.close();
    std::printf("flanger_ms %lld\n", static_cast<long long>(timer.elapsed()));

    SpectrumBox box;
    box.CreateBasicImage();
    box.ClearPeaks();
    std::vector<float> magnitudes(SpectrumBands::MagnitudeCount);
    TBandOut bands{};
    constexpr int Frames = 10000;
    timer.restart();
    for (int frame = 0; frame < Frames; ++frame) {
        for (int bin = 0; bin < SpectrumBands::MagnitudeCount; ++bin)
            magnitudes[size_t(bin)] = float(0.3 + 0.3 * std::sin(frame * 0.05 + bin * 0.1));
        SpectrumBands::update(magnitudes.data(), bands);
        box.DisplayFFTBand(bands);
    }
    std::printf("spectrum_frame_us %.1f\n", double(timer.nsecsElapsed()) / 1000.0 / Frames);
    return 0;
}
