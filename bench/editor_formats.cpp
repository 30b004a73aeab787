// The editor's files, timed side by side with the tools a user would compare them with, in one
// run on the same disk: opening an hour-long 44.1 kHz stereo 16-bit WAV until every summary is
// made vs `cp` of it (taking turns, best of three each); saving it as WAV vs `cp`; encoding a
// stretch of it as MP3, Ogg Vorbis and WMA vs `lame`, `oggenc` and `ffmpeg -c:a wmav2` (CPU
// seconds, ours and theirs); opening that MP3 vs `mpg123 -w /dev/null` (CPU seconds). Peak
// memory is printed at the end.
// Usage: bench_editor_formats SCRATCH_FOLDER [HOUR_MINUTES=60] [ENCODE_MINUTES=5]
#include "audioeditor/EditorEngine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <sndfile.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <sys/resource.h>
#include <vector>

using namespace audioeditor;

namespace {

constexpr int kRate = 44100;
constexpr int kOpenRounds = 3;

struct Cost {
    double wall = 0; // seconds
    double cpu = 0;  // user + system seconds
};

double cpuOf(int who)
{
    rusage u{};
    getrusage(who, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

template <typename Work>
Cost measure(Work&& work)
{
    const auto start = std::chrono::steady_clock::now();
    const double cpuSelf = cpuOf(RUSAGE_SELF), cpuChildren = cpuOf(RUSAGE_CHILDREN);
    work();
    Cost c;
    c.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    c.cpu = (cpuOf(RUSAGE_SELF) - cpuSelf) + (cpuOf(RUSAGE_CHILDREN) - cpuChildren);
    return c;
}

bool tool(const QString& program, const QStringList& arguments)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(program, arguments);
    return p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Deterministic "music": two tones and a little noise.
bool writeWav(const QString& path, std::int64_t frames)
{
    SF_INFO info{};
    info.samplerate = kRate;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    if (!f)
        return false;
    std::vector<std::int16_t> chunk(65536 * 2);
    std::minstd_rand noise{7};
    for (std::int64_t first = 0; first < frames; first += 65536) {
        const std::int64_t n = std::min<std::int64_t>(65536, frames - first);
        for (std::int64_t i = 0; i < n; ++i) {
            const double t = double(first + i) / kRate;
            const double v = 0.4 * std::sin(2 * M_PI * 220 * t) + 0.2 * std::sin(2 * M_PI * 331 * t);
            chunk[std::size_t(2 * i)] = std::int16_t(v * 32000 + int(noise() % 200) - 100);
            chunk[std::size_t(2 * i + 1)] = std::int16_t(v * 28000 + int(noise() % 200) - 100);
        }
        if (sf_writef_short(f, chunk.data(), n) != n) {
            sf_close(f);
            return false;
        }
    }
    return sf_close(f) == 0;
}

void row(const char* what, const Cost& ours, const char* peer, const Cost& theirs, bool cpu, double target)
{
    const double a = cpu ? ours.cpu : ours.wall, b = cpu ? theirs.cpu : theirs.wall;
    std::printf("%-34s %8.2f s   %-26s %8.2f s   ratio %5.2f  (target <= %.1f, %s)\n", what, a, peer, b,
                b > 0 ? a / b : 0.0, target, cpu ? "CPU" : "wall");
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_editor_formats SCRATCH_FOLDER [HOUR_MINUTES] [ENCODE_MINUTES]\n");
        return 2;
    }
    const QDir work(QString::fromLocal8Bit(argv[1]));
    const int hourMinutes = argc > 2 ? std::atoi(argv[2]) : 60;
    const int encodeMinutes = argc > 3 ? std::atoi(argv[3]) : 5;
    const QString hour = work.filePath(QStringLiteral("hour.wav"));
    if (!writeWav(hour, std::int64_t(kRate) * 60 * hourMinutes)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(hour));
        return 1;
    }
    std::printf("Editor files, %d minutes of 44.1 kHz stereo 16-bit; encoders on %d minutes.\n"
                "This machine is shared with other builds: figures vary from run to run.\n\n",
                hourMinutes, encodeMinutes);

    // cp and the open take turns, best of kOpenRounds each: on this machine the first use of
    // memory just given back (the page cache of a file removed) is slow at times, whoever
    // touches it, which would decide a single run.
    Cost cp{1e9, 1e9}, open{1e9, 1e9};
    const auto best = [](Cost& kept, const Cost& c) {
        kept.wall = std::min(kept.wall, c.wall);
        kept.cpu = std::min(kept.cpu, c.cpu);
    };
    const QString copy = work.filePath(QStringLiteral("copy.wav"));
    std::unique_ptr<EditorEngine> opened;
    for (int round = 0; round < kOpenRounds; ++round) {
        QFile::remove(copy);
        best(cp, measure([&] { tool(QStringLiteral("cp"), {hour, copy}); }));
        opened.reset(); // the last document and its scratch file go first
        opened = std::make_unique<EditorEngine>();
        opened->setTempDirectory(work.path());
        best(open, measure([&] {
            if (!opened->Open(hour))
                std::fprintf(stderr, "open failed: %s\n", qPrintable(opened->lastError()));
        }));
    }
    EditorEngine& engine = *opened;
    row("open WAV (summaries made), best", open, "cp FILE, best", cp, false, 2.0);
    const Cost saveWav = measure([&] {
        if (!engine.Save(work.filePath(QStringLiteral("saved.wav"))))
            std::fprintf(stderr, "save failed: %s\n", qPrintable(engine.lastError()));
    });
    row("save as WAV", saveWav, "cp FILE", cp, false, 2.0);
    // A save ends with the file on disk (fsync) before it replaces the old one; cp does not wait.
    const Cost cpSync = measure([&] {
        tool(QStringLiteral("cp"), {hour, work.filePath(QStringLiteral("copy2.wav"))});
        tool(QStringLiteral("sync"), {work.filePath(QStringLiteral("copy2.wav"))});
    });
    row("save as WAV", saveWav, "cp FILE; sync FILE", cpSync, false, 2.0);

    // The stretch the encoders get, as a WAV of its own for the tools.
    engine.position().setSelection(0, std::int64_t(kRate) * 60 * encodeMinutes);
    const QString part = work.filePath(QStringLiteral("part.wav"));
    engine.Save(part, true);
    engine.FileFormat().SetMp3Format(44100, 128, 2);
    const Cost mp3 = measure([&] { engine.Save(work.filePath(QStringLiteral("ours.mp3")), true); });
    const Cost lame = measure([&] {
        tool(QStringLiteral("lame"), {QStringLiteral("--quiet"), QStringLiteral("-b"), QStringLiteral("128"), part,
                                      work.filePath(QStringLiteral("lame.mp3"))});
    });
    row("save as MP3 128 kbps", mp3, "lame -b 128", lame, true, 1.1);
    engine.FileFormat().SetOggFormat(44100, 2, 128);
    const Cost ogg = measure([&] { engine.Save(work.filePath(QStringLiteral("ours.ogg")), true); });
    const Cost oggenc = measure([&] {
        tool(QStringLiteral("oggenc"), {QStringLiteral("-Q"), QStringLiteral("-q"), QStringLiteral("4"), part,
                                        QStringLiteral("-o"), work.filePath(QStringLiteral("oggenc.ogg"))});
    });
    row("save as Ogg Vorbis (q 0.4)", ogg, "oggenc -q 4", oggenc, true, 1.1);
    engine.FileFormat().SetWmaProfile(15);
    const Cost wma = measure([&] { engine.Save(work.filePath(QStringLiteral("ours.wma")), true); });
    const Cost ffmpeg = measure([&] {
        tool(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-i"),
                                        part, QStringLiteral("-c:a"), QStringLiteral("wmav2"), QStringLiteral("-b:a"),
                                        QStringLiteral("128k"), work.filePath(QStringLiteral("ffmpeg.wma"))});
    });
    row("save as WMA 128 kbps", wma, "ffmpeg -c:a wmav2", ffmpeg, true, 1.1);

    EditorEngine mp3Reader;
    mp3Reader.setTempDirectory(work.path());
    const Cost openMp3 = measure([&] { mp3Reader.Open(work.filePath(QStringLiteral("lame.mp3"))); });
    const Cost mpg123 = measure([&] {
        tool(QStringLiteral("mpg123"), {QStringLiteral("-q"), QStringLiteral("-w"), QStringLiteral("/dev/null"),
                                        work.filePath(QStringLiteral("lame.mp3"))});
    });
    row("open MP3", openMp3, "mpg123 -w /dev/null", mpg123, true, 1.3);

    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    std::printf("\npeak memory (RSS) of this process: %.1f MB\n", double(u.ru_maxrss) / 1024.0);
    return 0;
}
