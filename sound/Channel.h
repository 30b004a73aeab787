#pragma once

// Channel: one playing thing of the sound library (a file stream, a user stream or a music)
// with its decoder, play state, position, attributes, syncs, DSP callbacks, effects and the
// recent samples that FFT and level requests read. The Mixer pulls it; the C interface drives
// it.
//
//   auto ch = std::make_shared<sound::Channel>(handle, sound::ChannelKind::Stream,
//                                              std::move(decoder), flags, 44100);
//   ch->play(false);
//   ch->mixInto(mix, frames, gain, syncs);  // mixing thread only
//   ch->shutdown();                         // before the last reference goes
//
// Failure: calls that cannot do what is asked return false (or -1) and set an error code for
// the C interface; the channel stays as it was.
//
// Design note (threads). The mixing thread renders the channel under m_decodeLock (recursive):
// decoder reads (a user stream's reader may block there), position, the ahead-buffer and the
// resampler belong to it. DSP callbacks and effects run under m_fxLock (recursive), taken inside
// m_decodeLock; the DSP and effect lists and effect parameters change only under it, so
// removing a DSP or an effect waits for a running one and it never runs after the removal
// returns. Sync callbacks run on the mixing thread inside m_decodeLock. shutdown() marks the
// channel dead and then takes both locks, so once it returns (on any thread but the mixing one)
// no callback of the channel runs again; on the mixing thread, from inside a callback, it only
// marks it and the render that is running drops the channel when the callback returns.
// Lock order: m_decodeLock, m_fxLock, then the leaves m_syncLock and m_tapLock. Play state,
// attributes and requests from control threads (flush, rearm) are atomics, so play, pause,
// stop and position reads never wait for a blocked reader.

#include "decoders/StereoDownmix.h"
#include "sound/Bass.h"
#include "sound/Decoder.h"
#include "sound/Effect.h"
#include "sound/Resampler.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace sound {

class ParametricEqualizer;

enum class ChannelKind { Stream, Music };

struct PendingSync {
    HSYNC handle;
    SYNCPROC* proc;
    void* user;
};

class Channel {
public:
    Channel(std::uint32_t handle, ChannelKind kind, std::unique_ptr<Decoder> decoder,
            std::uint32_t flags, unsigned outputRate, bool eightBitBytes = false,
            bool seekable = true);
    ~Channel();

    std::uint32_t handle() const { return m_handle; }
    ChannelKind kind() const { return m_kind; }
    std::uint32_t flags() const { return m_flags.load(); }
    unsigned sourceRate() const { return m_sourceRate; }
    unsigned channelCount() const { return m_channels; }
    unsigned bytesPerFrame() const { return m_bytesPerFrame; }

    // Play state (any thread)
    std::uint32_t activity() const;
    bool play(bool flush);
    bool pause(int& error);
    bool resume(int& error);
    void stop();
    void setLooping(bool loop);

    // Position and length in bytes (any thread)
    std::int64_t position() const;
    bool setPosition(std::int64_t bytes, int& error);
    std::int64_t length() const;
    // Runs f(decoder) under the decode lock, for decoder-specific requests.
    template <class F> auto withDecoder(F&& f)
    {
        std::lock_guard lock(m_decodeLock);
        return f(*m_decoder);
    }

    // Gapless playback: `next` (same rate and channel count) is joined to the end of what the
    // channel plays, sample for sample; the channel's length grows by its length and positions
    // run on across the join. Answers the byte position where `next` starts, or -1 with
    // `error` set: BASS_ERROR_NOTFILE for a channel that does not play a file,
    // BASS_ERROR_FORMAT for another rate or channel count, BASS_ERROR_NOTAVAIL when the length
    // so far is unknown or the channel has already decoded its end. Any thread.
    std::int64_t queue(std::unique_ptr<Decoder> next, int& error);

    // Attributes: freq in Hz, volume 0..100, pan -100..100; -1 leaves one unchanged.
    bool setAttributes(int freq, int volume, int pan, int& error);
    void attributes(std::uint32_t* freq, std::uint32_t* volume, int* pan) const;

    HSYNC addSync(HSYNC handle, std::uint32_t type, std::uint64_t param, SYNCPROC* proc, void* user);
    bool removeSync(HSYNC handle);
    bool addDsp(HDSP handle, DSPPROC* proc, void* user);
    bool removeDsp(HDSP handle);
    bool addEffect(HFX handle, std::unique_ptr<Effect> effect);
    bool removeEffect(HFX handle);
    bool effectParameters(HFX handle, void* record, bool set);

    // The most recent samples the channel played: FFT magnitudes (size 512/1024/2048), raw
    // 16-bit data, and the peak level (left low word, right high word).
    void fft(std::size_t size, float* out) const;
    std::uint32_t recentPcm(void* buffer, std::uint32_t bytes) const;
    std::uint32_t level() const;

    // Mixing thread: adds up to frames stereo frames at the output rate into mix, scaled by
    // gain (and the channel's volume and pan); runs DSP callbacks, effects and due syncs. A
    // channel that reaches its end stops and calls its end syncs once.
    void mixInto(float* mix, std::size_t frames, float gain);

    void shutdown(bool onMixingThread);
    bool dead() const { return m_dead.load(); }

private:
    enum State { Stopped = 0, Playing = 1, Paused = 3 };
    struct Sync {
        HSYNC handle;
        std::uint32_t type;
        std::uint64_t param;
        SYNCPROC* proc;
        void* user;
        bool oneTime;
    };
    struct Dsp {
        HDSP handle;
        DSPPROC* proc;
        void* user;
    };
    struct Fx {
        HFX handle;
        std::unique_ptr<Effect> effect;
    };

    bool seekLocked(std::int64_t frame);
    bool fillAhead(std::size_t outFrames);
    void processBlock(std::size_t frames);
    void pushAhead(const float* samples, std::size_t frames);
    void tap(const float* samples, std::size_t frames);
    void fire(std::uint32_t type, std::int64_t fromByte, std::int64_t toByte);
    std::int64_t heardFrame() const;

    const std::uint32_t m_handle;
    const ChannelKind m_kind;
    std::unique_ptr<Decoder> m_decoder;
    std::atomic<std::uint32_t> m_flags;
    const unsigned m_outputRate;
    const unsigned m_sourceRate;
    const unsigned m_channels;
    const decoders::StereoDownmix m_fold; // how more than two channels reach the stereo mix
    const unsigned m_bytesPerFrame;
    const bool m_seekable;
    std::atomic<std::int64_t> m_lengthFrames; // grows when a decoder is queued

    std::atomic<int> m_state{Stopped};
    std::atomic<bool> m_dead{false};
    std::atomic<bool> m_flushPending{false};
    std::atomic<bool> m_rearmPending{false};
    std::atomic<bool> m_ended{false}; // played to its end; the next play starts again
    std::atomic<int> m_freq;
    std::atomic<int> m_volume{100};
    std::atomic<int> m_pan{0};
    std::atomic<std::int64_t> m_heard{0}; // frames heard, for position()

    // Under m_decodeLock
    mutable std::recursive_mutex m_decodeLock;
    std::int64_t m_decoded = 0;     // source frames taken from the decoder
    bool m_sourceEnded = false;
    std::vector<std::int16_t> m_pcm;
    std::vector<float> m_block;
    std::vector<float> m_ahead;     // output-rate frames not yet mixed, source channel count
    std::size_t m_aheadRead = 0;
    std::unique_ptr<Resampler> m_resampler;

    mutable std::recursive_mutex m_fxLock;
    std::vector<Dsp> m_dsps;
    std::vector<Fx> m_effects;
    std::vector<ParametricEqualizer*> m_bandScratch; // reused by processBlock

    mutable std::mutex m_syncLock;
    std::vector<Sync> m_syncs;

    mutable std::mutex m_tapLock;
    std::vector<float> m_tap;       // ring of recent frames, source channel count
    std::size_t m_tapWrite = 0;
};

} // namespace sound
