// bench_plugin_play PLUGIN FILE RATE: plays FILE through Plugins/PLUGIN, the output emulator
// and libbass.so on a device of RATE Hz (the SDL device the environment names), from Play to
// the stream's end, and prints the milliseconds it took and the processor time (user and
// system, all threads) spent meanwhile. Exit code 1 when it did not play.

#include "common/ProgramPaths.h"
#include "player/BassPluginOutput.h"
#include "player/PluginHost.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <cstdio>
#include <dlfcn.h>
#include <sys/resource.h>

namespace {

long long cpuMs()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& t) { return static_cast<long long>(t.tv_sec) * 1000 + t.tv_usec / 1000; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4)
        return 1;
    QCoreApplication app(argc, argv);
    const QString folder = common::programFolder();
    void* bass = ::dlopen(QFile::encodeName(common::joinPath(folder, QStringLiteral("libbass.so"))).constData(),
                          RTLD_NOW | RTLD_LOCAL);
    if (!bass)
        return 1;
    auto init = reinterpret_cast<decltype(&BASS_Init)>(::dlsym(bass, "BASS_Init"));
    auto start = reinterpret_cast<decltype(&BASS_Start)>(::dlsym(bass, "BASS_Start"));
    auto freeBass = reinterpret_cast<decltype(&BASS_Free)>(::dlsym(bass, "BASS_Free"));
    BassPluginOutput output;
    if (!init || !start || !freeBass || !output.bind(bass)
        || !init(-1, static_cast<std::uint32_t>(QString::fromLocal8Bit(argv[3]).toUInt()), 0, nullptr) || !start())
        return 1;

    int ends = 0;
    MessageWindow engine([&](unsigned message, intptr_t, intptr_t) { ends += message == WINAMP_MSG_EOF ? 1 : 0; });
    bool played = false;
    qint64 ms = 0;
    long long cpu = 0;
    {
        PluginHost host(output, common::joinPath(folder, QStringLiteral("Plugins")));
        const QString plugin = QString::fromLocal8Bit(argv[1]);
        if (host.start() && host.load(plugin) == 0 && host.select(host.find(plugin)) == 0) {
            host.setEngineWindow(&engine);
            In_Module* module = host.moduleOf(host.find(plugin));
            QElapsedTimer timer;
            const long long cpuBefore = cpuMs();
            timer.start();
            if (module->Play(argv[2]) == 0) {
                // Polled every 2 ms: finer polling only adds wake-ups the player's own event
                // loop does not have, at most 2 ms late at the end.
                while (!(ends > 0 && host.emulator().isPlaying() == 0) && timer.elapsed() < 600000) {
                    QCoreApplication::processEvents();
                    QThread::msleep(2);
                }
                ms = timer.elapsed();
                cpu = cpuMs() - cpuBefore;
                played = ends > 0;
                module->Stop();
            }
        }
    }
    freeBass();
    std::printf("%lld %lld\n", static_cast<long long>(ms), cpu);
    return played ? 0 : 1;
}
