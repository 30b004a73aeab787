// Times one call of each editor effect on the whole of a stereo 16-bit document next to the
// nearest SoX effect (Stretch also next to soundstretch) on the same audio, and prints
// effect / ours / peer / ratio. Input: WORK/in.wav and the same samples as WORK/in.raw
// (bench_editor_effects.sh makes both). Ours works on a document already open; the peer reads
// and writes WAV files.
#include "audioeditor/document/DocumentBuilder.h"
#include "audioeditor/effects/EffectCommand.h"
#include "audioeditor/effects/FftFilter.h"

#include <sys/resource.h>

#include <chrono>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

using namespace audioeditor;

namespace {

struct Times {
    double wall = 0;
    double cpu = 0; // user + system, of this process's threads or of the waited-for children
};

double cpuSeconds(int who)
{
    rusage u{};
    getrusage(who, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// The machine is shared by other builds: wall time says what a user waits, CPU time what the
// work costs whatever else runs.
Times timed(int who, const std::function<void()>& run)
{
    const double cpu = cpuSeconds(who);
    const auto start = std::chrono::steady_clock::now();
    run();
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), cpuSeconds(who) - cpu};
}

DocumentState load(const std::string& raw, const std::shared_ptr<BlockStore>& store)
{
    std::ifstream in(raw, std::ios::binary);
    std::vector<std::int16_t> samples;
    std::vector<std::int16_t> chunk(2 * 65536);
    DocumentState state = DocumentState::empty(store, 44100, 2);
    while (in) {
        in.read(reinterpret_cast<char*>(chunk.data()), std::streamsize(chunk.size() * 2));
        const int frames = int(in.gcount() / 4);
        if (frames == 0)
            break;
        for (int c = 0; c < 2; ++c)
            state.channels[std::size_t(c)].append(SampleBlock::fromInt16(store, chunk.data() + c, frames, 2));
    }
    return state;
}

// A 1023-tap linear-phase FIR with the FFT filter's table as its response (frequency
// sampling, Hann-windowed), for `sox fir`.
std::string firFile(const std::string& work)
{
    const std::vector<float> table = effects::FftFilter::presetTable();
    const int taps = 1023, middle = taps / 2;
    const std::string path = work + "/fft.fir";
    std::ofstream out(path);
    for (int n = 0; n < taps; ++n) {
        double h = table[0];
        for (int k = 1; k < 512; ++k)
            h += 2 * table[std::size_t(k)] * std::cos(2 * M_PI * k * (n - middle) / taps);
        h /= taps;
        h *= 0.5 - 0.5 * std::cos(2 * M_PI * (n + 1) / (taps + 1));
        out << h << "\n";
    }
    return path;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::cerr << "usage: bench_editor_effects WORK_DIR [EFFECT...]\n";
        return 2;
    }
    const std::string work = argv[1];
    auto store = BlockStore::create(QString::fromStdString(work), 20000);
    const DocumentState doc = load(work + "/in.raw", store);
    const std::string in = work + "/in.wav", out = work + "/out.wav";
    const std::string fir = firFile(work);

    struct Row {
        const char* call;
        std::string peer; // the command after "sox in out", or a whole command
        bool whole = false;
    };
    const std::vector<Row> rows = {
        {"Amplify:150", "vol 1.5"},
        {"Fade:0,100", "fade t " + std::to_string(doc.length() / 44100)},
        {"Normalize:80,1", "gain -n -1.94"},
        {"Invert", "vol -1"},
        {"Reverse", "reverse"},
        {"InsertSilence:340", "pad 0.34@0"},
        {"DeleteSilence", "silence -l 1 0.2 -50d -1 0.2 -50d"},
        {"Flanger:50,40,10,50,5,0", "flanger 5 5 50 50 0.1"},
        {"Delay:120,80,10", "echos 1 1 120 0.8 240 0.08"},
        {"Vibrato:40,3,0", "tremolo 3 40"},
        {"Reverb:25,40,8,60,8000,5", "reverb 40 50 60 100 25"},
        {"Compressor:-40,30,100", "compand 0.001,0.1 -40,-40,0,-12"},
        {"Phaser:120,20,50", "phaser 0.8 0.74 3 0.5 1.2 -s"},
        {"Chorus:50,40,2,40,100,50", "chorus 0.7 0.9 50 0.4 1 2 -s"},
        {"Notch:441,50", "bandreject 441 1.414q"},
        {"BandPass:441,100", "bandpass 441 1.414q"},
        {"HighPass:441,100", "highpass 441"},
        {"LowPass:882,100", "lowpass 882"},
        {"HighShelf:441,-10,100", "treble -10 441"},
        {"LowShelf:220.5,-10,100", "bass -10 220.5"},
        {"FFTFilter", "fir " + fir},
        {"MixChannels:30,40,40,30", "remix 1v0.3,2v0.4 1v0.4,2v0.3"},
        {"Stretch:120", "tempo 0.8333"},
        {"Stretch:120", "soundstretch " + in + " " + out + " -tempo=-16.6667 >/dev/null 2>&1", true},
    };

    std::vector<std::string> only(argv + 2, argv + argc);
    std::printf("%-26s %8s %8s %6s | %8s %8s %6s  %s\n", "effect", "ours s", "peer s", "ratio", "ours cpu",
                "peer cpu", "ratio", "peer");
    for (const Row& row : rows) {
        if (!only.empty() && std::find(only.begin(), only.end(), std::string(row.call)) == only.end())
            continue;
        const auto call = effects::EffectCommand::parseCall(QString::fromLatin1(row.call));
        const Times ours =
            timed(RUSAGE_SELF, [&] { DocumentState next = effects::EffectCommand::apply(doc, call, {}); });
        const std::string command =
            row.whole ? row.peer : "sox " + in + " " + out + " " + row.peer + " 2>/dev/null";
        int status = 0;
        const Times peer = timed(RUSAGE_CHILDREN, [&] { status = std::system(command.c_str()); });
        std::printf("%-26s %8.3f %8.3f %6.2f | %8.3f %8.3f %6.2f  %s%s\n", row.call, ours.wall, peer.wall,
                    ours.wall / peer.wall, ours.cpu, peer.cpu, ours.cpu / peer.cpu,
                    row.whole ? "soundstretch" : ("sox " + row.peer.substr(0, row.peer.find(' '))).c_str(),
                    status == 0 ? "" : " (peer failed)");
        std::fflush(stdout);
    }
    return 0;
}
