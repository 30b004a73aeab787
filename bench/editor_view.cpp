// The editor's wave pane on an hour of 44.1 kHz stereo 16-bit audio: the time of a full
// repaint of a 1,000-pixel-wide view (scales, marker bar, selection, markers on) at ten zoom
// levels from the whole hour down to ten pixels a sample, the first paint at each level and
// then ten scrolls by an eighth of the view; the worst time is the figure (target 16 ms). Then
// the spectral view's tiles for a whole-width view, and, with a WAV path, a whole-file
// 1,800×280 PNG side by side with `ffmpeg -filter_complex showwavespic` on the same audio.
// Usage: bench_editor_view SCRATCH_FOLDER [WAV_TO_WRITE]
#include "audioeditor/document/DocumentBuilder.h"
#include "audioeditor/view/ImmediateSpectrogramTiles.h"
#include "audioeditor/view/WaveImage.h"
#include "audioeditor/view/WaveformPainter.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

using namespace audioeditor;

namespace {

constexpr int kRate = 44100;
constexpr std::int64_t kFrames = std::int64_t(kRate) * 3600;
constexpr int kChunk = 65536;
constexpr int kWaveWidth = 1000;

double msSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Music-like material: a tone whose loudness swells over minutes, and a little noise.
void fill(std::vector<std::int16_t>& chunk, std::int64_t first, int frames)
{
    std::minstd_rand noise{static_cast<unsigned>(first + 1)};
    for (int i = 0; i < frames; ++i) {
        const double t = double(first + i) / kRate;
        const double level = 0.25 + 0.2 * std::sin(2 * M_PI * t / 170);
        const double v = level * (std::sin(2 * M_PI * 196 * t) + 0.4 * std::sin(2 * M_PI * 1250 * t));
        chunk[std::size_t(2 * i)] = std::int16_t(std::clamp(v * 32000 + int(noise() % 400) - 200, -32768.0, 32767.0));
        chunk[std::size_t(2 * i + 1)] = std::int16_t(std::clamp(-v * 26000 + int(noise() % 400) - 200, -32768.0, 32767.0));
    }
}

bool writeWavHeader(QFile& file)
{
    auto le32 = [](std::uint32_t v) { return QByteArray(reinterpret_cast<const char*>(&v), 4); };
    auto le16 = [](std::uint16_t v) { return QByteArray(reinterpret_cast<const char*>(&v), 2); };
    const std::uint32_t dataBytes = std::uint32_t(kFrames * 4);
    QByteArray h = "RIFF" + le32(36 + dataBytes) + "WAVEfmt " + le32(16) + le16(1) + le16(2) + le32(kRate) +
                   le32(kRate * 4) + le16(4) + le16(16) + "data" + le32(dataBytes);
    return file.write(h) == h.size();
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_editor_view SCRATCH_FOLDER [WAV_TO_WRITE]\n");
        return 2;
    }
    const QString wavPath = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    QFile wav(wavPath);
    if (!wavPath.isEmpty() && (!wav.open(QIODevice::WriteOnly) || !writeWavHeader(wav))) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }

    auto store = BlockStore::create(QString::fromLocal8Bit(argv[1]), BlockStore::kDefaultCacheKiB);
    DocumentBuilder builder(store, kRate, 2, SampleFormat::Int16);
    std::vector<std::int16_t> chunk(std::size_t(kChunk) * 2);
    auto started = std::chrono::steady_clock::now();
    for (std::int64_t at = 0; at < kFrames; at += kChunk) {
        const int n = int(std::min<std::int64_t>(kChunk, kFrames - at));
        fill(chunk, at, n);
        builder.appendInt16(chunk.data(), n);
        if (wav.isOpen())
            wav.write(reinterpret_cast<const char*>(chunk.data()), qint64(n) * 4);
    }
    DocumentState state = builder.finish();
    wav.close();
    std::printf("document: 1 hour stereo int16, %zu blocks per channel, built (blocks written, summaries made) in "
                "%.0f ms%s\n",
                state.channels[0].blocks().size(), msSince(started), wavPath.isEmpty() ? "" : " (WAV written alongside)");

    state.selStart = kFrames / 3;
    state.selEnd = kFrames / 3 + kRate * 90;
    for (int m = 0; m < 40; ++m)
        state.markers.push_back({std::int64_t(m) * kRate * 90, kRate * 20, QStringLiteral("Marker %1").arg(m + 1), {}, {}, {}});

    ViewContent content;
    content.state = &state;
    content.showPlayCursor = true;
    content.playPosition = kFrames / 2;
    QImage image(kWaveWidth + ViewGeometry::kScaleYWidth, 280, QImage::Format_RGB32);

    struct Level {
        const char* name;
        std::int64_t frames;
    };
    const Level levels[] = {
        {"whole hour", kFrames},          {"15 minutes", kFrames / 4},    {"3m45s", kFrames / 16},
        {"56 s", kFrames / 64},           {"14 s", kFrames / 256},        {"256 frames/px", 256 * kWaveWidth},
        {"255 frames/px", 255 * kWaveWidth}, {"16 frames/px", 16 * kWaveWidth}, {"1 frame/px", kWaveWidth},
        {"10 px/frame", kWaveWidth / 10},
    };
    std::printf("\n%-16s %10s %10s %10s   (1,000-pixel view, 1,056x280 image, ms)\n", "zoom", "first", "median",
                "worst");
    double worstOverall = 0;
    for (const Level& level : levels) {
        std::vector<double> times;
        // From 40 % into the file, then scrolled on by an eighth of the view at a time.
        std::int64_t start = kFrames * 2 / 5;
        for (int i = 0; i < 11; ++i) {
            content.range = WaveformPainter::visibleRange(start, start + level.frames, kFrames, kWaveWidth);
            const auto t = std::chrono::steady_clock::now();
            WaveformPainter::paint(content, image);
            times.push_back(msSince(t));
            start = std::min(kFrames - level.frames, start + std::max<std::int64_t>(1, level.frames / 8));
        }
        const double first = times.front();
        std::vector<double> rest(times.begin() + 1, times.end());
        std::sort(rest.begin(), rest.end());
        const double worst = std::max(first, rest.back());
        worstOverall = std::max(worstOverall, worst);
        std::printf("%-16s %10.2f %10.2f %10.2f\n", level.name, first, rest[rest.size() / 2], worst);
    }
    std::printf("worst repaint: %.2f ms (target 16 ms)\n", worstOverall);

    // The spectral view: every tile of a full-width view computed on one thread (the widget
    // does this on its worker and draws the tiles as they come).
    for (const Level& level : {levels[0], levels[5]}) {
        ImmediateSpectrogramTiles tiles;
        content.typeView = 1;
        content.range = WaveformPainter::visibleRange(kFrames / 3, kFrames / 3 + level.frames, kFrames, kWaveWidth);
        const auto t = std::chrono::steady_clock::now();
        WaveformPainter::paint(content, image, &tiles);
        std::printf("spectral view, %s: all tiles computed in %.0f ms\n", level.name, msSince(t));
        content.typeView = 0;
    }

    if (!wavPath.isEmpty()) {
        const QString ours = wavPath + ".orvane.png", theirs = wavPath + ".ffmpeg.png";
        QString error;
        auto t = std::chrono::steady_clock::now();
        if (!WaveImage::writePicture(state, {1800, 280}, {}, ViewStyle(), false, ours, &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        const double oursMs = msSince(t);
        t = std::chrono::steady_clock::now();
        const int rc = QProcess::execute("ffmpeg", {"-v", "error", "-y", "-i", wavPath, "-filter_complex",
                                                    "showwavespic=s=1800x280", "-frames:v", "1", theirs});
        const double ffmpegMs = msSince(t);
        if (rc != 0) {
            std::printf("ffmpeg showwavespic failed (exit %d)\n", rc);
        } else {
            std::printf("\nwhole hour as a 1,800x280 PNG: ours %.0f ms (painting from the document's summaries; "
                        "opening the file is the reader's and is not counted), ffmpeg showwavespic %.0f ms "
                        "(decodes the WAV), ratio %.3f\n",
                        oursMs, ffmpegMs, oursMs / ffmpegMs);
        }
    }
    return 0;
}
