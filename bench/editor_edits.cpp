// An hour of 44.1 kHz stereo 16-bit audio as an editor document: how long reading a raw file
// of it into a document takes (blocks written to the scratch file, summaries made) next to `cp`
// of the same file on the same disk, then the time of delete, cut, paste, undo and redo of one
// second anywhere in it, a 10-minute reverse and its undo, the scratch bytes each edit writes,
// and the peak memory with 20 undo steps behind the document.
// Usage: bench_editor_edits SCRATCH_FOLDER
#include "audioeditor/EditorEngine.h"
#include "audioeditor/document/DocumentBuilder.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

using namespace audioeditor;

namespace {

constexpr int kRate = 44100;
constexpr std::int64_t kFrames = std::int64_t(kRate) * 3600;
constexpr int kChunk = 65536;

double msSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Deterministic "music": two tones and a little noise.
void fill(std::vector<std::int16_t>& chunk, std::int64_t first)
{
    std::minstd_rand noise{static_cast<unsigned>(first)};
    for (std::size_t i = 0; i < chunk.size() / 2; ++i) {
        const double t = double(first + std::int64_t(i)) / kRate;
        const double v = 0.4 * std::sin(2 * M_PI * 220 * t) + 0.2 * std::sin(2 * M_PI * 331 * t);
        chunk[2 * i] = std::int16_t(v * 32000 + int(noise() % 200) - 100);
        chunk[2 * i + 1] = std::int16_t(v * 28000 + int(noise() % 200) - 100);
    }
}

long peakRssKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

struct Figures {
    std::vector<double> ms;
    std::vector<std::int64_t> scratch;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_editor_edits SCRATCH_FOLDER\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);

    // The audio: sixteen chunks made up front and used in turn, so neither side pays for
    // making samples.
    std::vector<std::vector<std::int16_t>> chunks(16, std::vector<std::int16_t>(std::size_t(kChunk) * 2));
    for (std::size_t i = 0; i < chunks.size(); ++i)
        fill(chunks[i], std::int64_t(i) * kChunk);
    const auto chunkAt = [&](std::int64_t at) -> const std::int16_t* {
        return chunks[std::size_t(at / kChunk) % chunks.size()].data();
    };

    // The file both sides read: raw 16-bit stereo, as the audio of a WAV file.
    const QString raw = folder + QStringLiteral("/hour.raw");
    {
        QFile plain(raw);
        if (!plain.open(QIODevice::WriteOnly)) {
            std::fprintf(stderr, "cannot write in %s\n", argv[1]);
            return 1;
        }
        for (std::int64_t at = 0; at < kFrames; at += kChunk) {
            const int n = int(std::min<std::int64_t>(kChunk, kFrames - at));
            plain.write(reinterpret_cast<const char*>(chunkAt(at)), qint64(n) * 4);
        }
    }

    // The peer, cp of that file to the same disk, and ours, the same file read into a
    // document (every block in the scratch file with its summaries): best of three interleaved
    // runs each, every run after a sync so neither pays for the other's writing.
    EditorEngine engine;
    engine.setTempDirectory(folder);
    engine.setUndoRedoCount(20);
    double cpMs = 1e30, buildMs = 1e30;
    for (int round = 0; round < 3; ++round) {
        const QString copied = folder + QStringLiteral("/copy.raw");
        ::sync();
        const auto cpStart = std::chrono::steady_clock::now();
        if (QProcess::execute(QStringLiteral("cp"), {raw, copied}) != 0) {
            std::fprintf(stderr, "cp failed\n");
            return 1;
        }
        cpMs = std::min(cpMs, msSince(cpStart));
        QFile::remove(copied);

        engine.NewFile(kRate, 2); // lets the last round's document and scratch file go
        ::sync();
        const auto buildStart = std::chrono::steady_clock::now();
        auto store = engine.newStore();
        DocumentBuilder builder(store, kRate, 2, SampleFormat::Int16);
        QFile in(raw);
        in.open(QIODevice::ReadOnly);
        std::vector<std::int16_t> buffer(std::size_t(kChunk) * 2);
        for (;;) {
            const qint64 got = in.read(reinterpret_cast<char*>(buffer.data()), qint64(buffer.size() * 2));
            if (got <= 0)
                break;
            builder.appendInt16(buffer.data(), got / 4);
        }
        engine.adopt(builder.finish(), QStringLiteral("hour.wav"));
        buildMs = std::min(buildMs, msSince(buildStart));
    }
    QFile::remove(raw);
    const auto& store = engine.document()->store();
    const long rssAfterOpen = peakRssKiB();

    std::map<std::string, Figures> figures;
    const auto timed = [&](const std::string& name, const std::function<bool()>& op) {
        const std::int64_t written = store->stats().bytesWritten;
        const auto start = std::chrono::steady_clock::now();
        if (!op()) {
            std::fprintf(stderr, "%s failed: %s\n", name.c_str(), qPrintable(engine.lastError()));
            std::exit(1);
        }
        figures[name].ms.push_back(msSince(start));
        figures[name].scratch.push_back(store->stats().bytesWritten - written);
    };

    std::mt19937 random(42);
    Position& pos = engine.position();
    const auto anywhere = [&] { return std::int64_t(random() % std::uint64_t(pos.Total() - kRate)); };
    for (int round = 0; round < 7; ++round) {
        std::int64_t at = anywhere();
        pos.setSelection(at, at + kRate);
        timed("delete 1 s", [&] { return engine.Delete(); });
        at = anywhere();
        pos.setSelection(at, at + kRate);
        timed("cut 1 s", [&] { return engine.Cut(); });
        at = anywhere();
        pos.setSelection(at, at);
        timed("paste 1 s", [&] { return engine.Paste(); });
    }
    for (int i = 0; i < 6; ++i)
        timed("undo", [&] { return engine.Undo(); });
    for (int i = 0; i < 6; ++i)
        timed("redo", [&] { return engine.Redo(); });

    // A computed edit over ten minutes, and its undo.
    const std::int64_t tenMinutes = std::int64_t(kRate) * 600;
    pos.setSelection(kRate * 60, kRate * 60 + tenMinutes);
    {
        const std::int64_t written = store->stats().bytesWritten;
        const auto start = std::chrono::steady_clock::now();
        engine.Reverse();
        while (engine.isBusy())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        figures["reverse 10 min (job)"].ms.push_back(msSince(start));
        figures["reverse 10 min (job)"].scratch.push_back(store->stats().bytesWritten - written);
    }
    timed("undo of reverse", [&] { return engine.Undo(); });
    timed("redo of reverse", [&] { return engine.Redo(); });
    const auto stats = store->stats();
    const long rssPeak = peakRssKiB();

    std::printf("Editor document, 1 hour of 44.1 kHz stereo 16-bit (%lld frames), scratch in %s\n",
                static_cast<long long>(kFrames), argv[1]);
    std::printf("(this machine is shared with other builds: times are indicative)\n\n");
    std::printf("%-24s %10s %10s %12s %10s\n", "", "ours", "cp", "ratio", "target");
    std::printf("%-24s %8.0f ms %8.0f ms %11.2fx %10s\n", "read file into document", buildMs, cpMs,
                buildMs / cpMs, "<= 2x cp");
    std::printf("\n%-24s %8s %8s %8s %16s %10s\n", "edit", "median", "max", "count", "scratch/edit", "target");
    for (auto& [name, f] : figures) {
        auto sorted = f.ms;
        std::sort(sorted.begin(), sorted.end());
        const std::int64_t maxScratch = *std::max_element(f.scratch.begin(), f.scratch.end());
        const bool effect = name.find("reverse") != std::string::npos;
        std::printf("%-24s %6.2f ms %6.2f ms %8zu %13.1f KiB %10s\n", name.c_str(), sorted[sorted.size() / 2],
                    sorted.back(), sorted.size(), double(maxScratch) / 1024,
                    name == "undo of reverse" ? "<= 50 ms" : effect ? "-" : "<= 20 ms");
    }
    std::printf("\nedited range of one 1 s edit: %.1f KiB of 16-bit stereo\n", double(kRate) * 4 / 1024);
    std::printf("undo steps held: %d, blocks live: %lld, scratch slots: %.1f MiB, scratch file on disk: %.1f MiB\n",
                engine.document()->history().undoSteps(), static_cast<long long>(stats.blocks),
                double(stats.slotBytes) / (1 << 20), double(stats.fileBytes) / (1 << 20));
    std::printf("sample cache: %.1f MiB of %d KiB (FileBufferSize)\n", double(stats.cachedBytes) / (1 << 20),
                engine.FileBufferSize());
    std::printf("peak RSS: %.1f MiB after building, %.1f MiB with the undo steps (target <= 200 MB)\n",
                double(rssAfterOpen) / 1024, double(rssPeak) / 1024);
    return 0;
}
