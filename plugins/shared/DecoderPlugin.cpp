// Design note: threads of a decoder plug-in
//
// - The host's user-interface thread calls the In_Module functions. Play opens the decoder and
//   the output, then starts the decoding thread; Stop raises `stopping`, joins the thread and
//   closes the output, so the output is never used after Stop returns.
// - The decoding thread owns the decoder and the block being written. It reads the seek
//   request (an atomic exchanged to -1 when taken) between writes, so a seek lands between
//   two writes, never inside one, and the output is flushed to the new time before any sound
//   of the new place is written.
// - Stale work: after the end of the file the thread stays and waits for a seek or a stop, so
//   a seek back after the end still plays; the end is posted once per play (and again only
//   after a seek brought it back to life).

#include "plugins/shared/DecoderPlugin.h"

#include "plugins/shared/TrackTitle.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;

In_Module s_module;
const DecoderPluginTraits* s_traits = nullptr;

struct Playback {
    std::unique_ptr<PluginDecoder> decoder;  // the decoding thread's while it runs
    PluginDecoder::Format format;
    std::string path;
    std::string title;
    std::thread thread;
    std::atomic<bool> stopping{false};
    std::atomic<int> seekMs{-1};
    std::atomic<bool> paused{false};
};
Playback s_playback;

int lengthMs(const PluginDecoder::Format& format)
{
    if (format.totalFrames < 0 || format.sampleRate <= 0)
        return -1000;  // the interface's "unknown length"
    const long long ms = format.totalFrames * 1000 / format.sampleRate;
    return ms > INT_MAX ? INT_MAX : static_cast<int>(ms);
}

// Waits until the output takes `bytes`; false when a stop or a seek came first.
//
// The player's output waits inside CanWrite for a good share of its ring to drain whenever it
// is nearly full, so this loop mostly runs once per drained share. The naps are for outputs
// that answer at once: a fixed 10 ms nap cost most of the time of a device faster than real
// time (the output drained its whole half-second ring during the nap and then sat waiting for
// data), so the nap starts short and doubles up to kLongestNap: room is noticed within a
// fraction of a millisecond when the output drains fast, while a real-time device still
// costs only a handful of wake-ups per block.
bool waitForRoom(int bytes)
{
    constexpr auto kShortestNap = 200us;
    constexpr auto kLongestNap = 8ms;
    Out_Module* out = s_module.outMod;
    std::chrono::microseconds nap = kShortestNap;
    while (!s_playback.stopping && s_playback.seekMs.load() < 0) {
        if (out->CanWrite() >= bytes)
            return true;
        std::this_thread::sleep_for(nap);
        nap = std::min<std::chrono::microseconds>(nap * 2, kLongestNap);
    }
    return false;
}

void decodeLoop()
{
    Playback& p = s_playback;
    Out_Module* out = s_module.outMod;
    const int frameBytes = p.format.channels * 2;
    // Blocks small enough to fit into the output whatever it holds: 1152 frames at most.
    const int chunkFrames = 1152;
    std::vector<std::int16_t> block;
    std::size_t done = 0;  // samples of `block` already written
    bool ended = false;

    while (!p.stopping) {
        const int seek = p.seekMs.exchange(-1);
        if (seek >= 0) {
            const std::int64_t frame = static_cast<std::int64_t>(seek) * p.format.sampleRate / 1000;
            block.clear();
            done = 0;
            ended = !p.decoder->seek(frame);
            out->Flush(seek);
            if (ended)
                winampPostMessage(s_module.hMainWindow, WINAMP_MSG_EOF, 0, 0);
            continue;
        }
        if (ended) {
            std::this_thread::sleep_for(10ms);
            continue;
        }
        if (done >= block.size()) {
            done = 0;
            if (!p.decoder->read(block)) {
                block.clear();
                ended = true;
                winampPostMessage(s_module.hMainWindow, WINAMP_MSG_EOF, 0, 0);
                continue;
            }
        }
        const std::size_t samples =
            std::min(block.size() - done, static_cast<std::size_t>(chunkFrames * p.format.channels));
        const int bytes = static_cast<int>(samples) * 2;
        if (!waitForRoom(bytes))
            continue;
        auto* data = reinterpret_cast<char*>(block.data() + done);
        if (s_module.dsp_isactive && s_module.dsp_isactive() && s_module.dsp_dosamples) {
            // A DSP may change the sample count; the copy keeps the decoded block intact.
            std::vector<std::int16_t> copy(block.begin() + static_cast<std::ptrdiff_t>(done),
                                           block.begin() + static_cast<std::ptrdiff_t>(done + samples));
            copy.resize(samples * 2);
            const int frames = s_module.dsp_dosamples(copy.data(), static_cast<int>(samples) / p.format.channels, 16,
                                                      p.format.channels, p.format.sampleRate);
            const int outBytes = std::clamp(frames, 0, static_cast<int>(samples) * 2 / p.format.channels) * frameBytes;
            if (waitForRoom(outBytes))
                out->Write(reinterpret_cast<char*>(copy.data()), outBytes);
        } else {
            out->Write(data, bytes);
        }
        done += samples;
    }
}

void stopPlayback()
{
    Playback& p = s_playback;
    p.stopping = true;
    if (p.thread.joinable())
        p.thread.join();
    if (p.decoder && s_module.outMod)
        s_module.outMod->Close();
    p.decoder.reset();
    p.stopping = false;
    p.seekMs = -1;
    p.paused = false;
}

void pluginConfig(WinampWindow* parent)
{
    winampMessageBox(parent, "This plug-in has no settings.", s_traits->description);
}

void pluginAbout(WinampWindow* parent)
{
    winampMessageBox(parent, s_traits->aboutText, s_traits->description);
}

void pluginInit() {}

void pluginQuit()
{
    stopPlayback();
}

void pluginGetFileInfo(const char* file, char* title, int* length)
{
    if (!file || !*file) {
        if (title)
            writeTitle(s_playback.title, title, WINAMP_TITLE_LENGTH);
        if (length)
            *length = s_playback.decoder ? lengthMs(s_playback.format) : 0;
        return;
    }
    auto decoder = s_traits->makeDecoder();
    const bool opened = decoder->open(file);
    if (title)
        writeTitle(opened ? titleFromTags("", decoder->tagTitle(), file) : std::string(), title, WINAMP_TITLE_LENGTH);
    if (length)
        *length = opened ? lengthMs(decoder->format()) : 0;
}

int pluginInfoBox(const char* file, WinampWindow* parent)
{
    auto decoder = s_traits->makeDecoder();
    if (!file || !decoder->open(file)) {
        winampMessageBox(parent, decoder->error().empty() ? "The file cannot be read." : decoder->error().c_str(),
                         s_traits->description);
        return 0;
    }
    const PluginDecoder::Format format = decoder->format();
    const int ms = lengthMs(format);
    const std::string text = titleFromTags("", decoder->tagTitle(), file) + "\n" + std::to_string(format.sampleRate)
                             + " Hz, " + (format.channels == 1 ? "mono" : "stereo") + ", "
                             + (ms >= 0 ? std::to_string(ms / 60000) + ":" + (ms / 1000 % 60 < 10 ? "0" : "")
                                              + std::to_string(ms / 1000 % 60)
                                        : std::string("unknown length"));
    winampMessageBox(parent, text.c_str(), s_traits->description);
    return 0;
}

int pluginIsOurFile(const char*)
{
    return 0;  // the extension decides
}

int pluginPlay(const char* file)
{
    stopPlayback();
    if (!file || !s_module.outMod)
        return -1;
    Playback& p = s_playback;
    auto decoder = s_traits->makeDecoder();
    if (!decoder->open(file))
        return -1;
    p.format = decoder->format();
    if (s_module.outMod->Open(p.format.sampleRate, p.format.channels, 16, -1, -1) < 0)
        return 1;
    p.path = file;
    p.title = titleFromTags("", decoder->tagTitle(), file);
    p.decoder = std::move(decoder);
    p.thread = std::thread(&decodeLoop);
    return 0;
}

void pluginPause()
{
    s_playback.paused = true;
    if (s_module.outMod)
        s_module.outMod->Pause(1);
}

void pluginUnPause()
{
    s_playback.paused = false;
    if (s_module.outMod)
        s_module.outMod->Pause(0);
}

int pluginIsPaused()
{
    return s_playback.paused ? 1 : 0;
}

void pluginStop()
{
    stopPlayback();
}

int pluginGetLength()
{
    return s_playback.decoder ? lengthMs(s_playback.format) : 0;
}

int pluginGetOutputTime()
{
    return s_playback.decoder && s_module.outMod ? s_module.outMod->GetOutputTime() : 0;
}

void pluginSetOutputTime(int ms)
{
    if (s_playback.decoder)
        s_playback.seekMs = std::max(ms, 0);
}

void pluginSetVolume(int volume)
{
    if (s_module.outMod)
        s_module.outMod->SetVolume(volume);
}

void pluginSetPan(int pan)
{
    if (s_module.outMod)
        s_module.outMod->SetPan(pan);
}

void pluginEQSet(int, char[10], int) {}

} // namespace

In_Module* decoderPluginModule(const DecoderPluginTraits& traits)
{
    if (s_traits)
        return &s_module;
    s_traits = &traits;
    s_module.version = WINAMP_IN_VERSION;
    s_module.description = traits.description;
    s_module.FileExtensions = traits.fileExtensions;
    s_module.is_seekable = 1;
    s_module.UsesOutputPlug = 1;
    s_module.Config = &pluginConfig;
    s_module.About = &pluginAbout;
    s_module.Init = &pluginInit;
    s_module.Quit = &pluginQuit;
    s_module.GetFileInfo = &pluginGetFileInfo;
    s_module.InfoBox = &pluginInfoBox;
    s_module.IsOurFile = &pluginIsOurFile;
    s_module.Play = &pluginPlay;
    s_module.Pause = &pluginPause;
    s_module.UnPause = &pluginUnPause;
    s_module.IsPaused = &pluginIsPaused;
    s_module.Stop = &pluginStop;
    s_module.GetLength = &pluginGetLength;
    s_module.GetOutputTime = &pluginGetOutputTime;
    s_module.SetOutputTime = &pluginSetOutputTime;
    s_module.SetVolume = &pluginSetVolume;
    s_module.SetPan = &pluginSetPan;
    s_module.EQSet = &pluginEQSet;
    return &s_module;
}
