#pragma once

// PluginSoundOutput: the sound library's calls that the plug-ins' output emulator makes, one
// per library call it names (user stream create, play, stop, pause, resume, free, activity,
// position, global volumes, attributes). The player binds them to libbass.so; the emulator
// knows nothing else of the library.
//
// Contract of an implementation:
// - streamCreate makes a stopped user stream of 16-bit (or, with SampleFlag8Bits, 8-bit
//   unsigned) interleaved PCM, stereo or, with SampleFlagMono, mono. The library's mixing
//   thread calls `reader` for data while the stream plays; a reader result smaller than the
//   length asked ends the stream (activity becomes ActivityStopped once that data was played).
//   Result 0 on failure.
// - channelGetPosition counts the bytes played since the stream last started from stopped;
//   channelStop sets it to 0, pause and resume keep it. Negative on error.
// - Every call may come from any thread; a failed call changes nothing.
//
//   const std::uint32_t stream = output.streamCreate(44100, 0, &reader, this);
//   output.streamPlay(stream, false, 0);

#include <cstdint>

class PluginSoundOutput {
public:
    using StreamReader = std::uint32_t (*)(std::uint32_t stream, void* buffer, std::uint32_t length, void* user);

    static constexpr std::uint32_t SampleFlag8Bits = 1;
    static constexpr std::uint32_t SampleFlagMono = 2;

    static constexpr std::uint32_t ActivityStopped = 0;
    static constexpr std::uint32_t ActivityPlaying = 1;
    static constexpr std::uint32_t ActivityPaused = 3;

    virtual ~PluginSoundOutput() = default;

    virtual std::uint32_t streamCreate(std::uint32_t sampleRate, std::uint32_t flags, StreamReader reader,
                                       void* user) = 0;
    virtual bool streamPlay(std::uint32_t stream, bool flush, std::uint32_t flags) = 0;
    virtual bool streamFree(std::uint32_t stream) = 0;
    virtual bool channelStop(std::uint32_t stream) = 0;
    virtual bool channelPause(std::uint32_t stream) = 0;
    virtual bool channelResume(std::uint32_t stream) = 0;
    virtual std::uint32_t channelIsActive(std::uint32_t stream) = 0;
    virtual std::int64_t channelGetPosition(std::uint32_t stream) = 0;
    // Volumes 0..100 for music, samples and streams; -1 leaves one unchanged.
    virtual bool setGlobalVolumes(int music, int sample, int stream) = 0;
    // Frequency and volume -1 leave them unchanged; pan -100..100.
    virtual bool channelSetAttributes(std::uint32_t stream, int frequency, int volume, int pan) = 0;
};
