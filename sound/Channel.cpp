/*
 * Implements the channel's render path and the control calls around it. On the mixing thread,
 * mixInto drains m_ahead, which holds output-rate frames in the source channel count. When m_ahead
 * runs dry, fillAhead reads 16-bit frames from the decoder, and processBlock runs the DSP
 * callbacks on them, converts them to float, applies the effects and copies the result into the
 * tap ring. pushAhead then resamples the block into m_ahead, and position syncs fire. Play state,
 * attributes and flush or rearm requests are atomics that the next mixInto acts on, while seeks,
 * queueing and sync removal take m_decodeLock.
 */
#include "sound/Channel.h"

#include "sound/DecoderChain.h"
#include "sound/ParametricEqualizer.h"
#include "sound/Spectrum.h"
#include "sound/UserStreamDecoder.h"

#include <algorithm>
#include <cmath>

namespace sound {

namespace {
// Ring size in frames. fft, recentPcm and level can look back at most this far.
constexpr std::size_t kTapFrames = 8192;
// Bounds on the source frames read per fill. Example: 100 output frames at 8000 Hz against a 44100
// Hz output asks for 19 frames, which is raised to 64.
constexpr std::size_t kMinBlock = 64;
constexpr std::size_t kMaxBlock = 4096;
// Maps the 16-bit range onto -1.0 up to just under 1.0.
constexpr float kFromInt16 = 1.0f / 32768.0f;
} // namespace

// Rate, channel count and length are taken from the decoder once. m_freq starts at the source
// rate, so a resampler is only made when that rate differs from the output rate. With
// eightBitBytes a frame counts one byte per sample, so byte positions follow the caller's sample
// size even though the PCM is 16-bit inside. The tap starts as zeros, so reads before any playback
// give silence.
Channel::Channel(std::uint32_t handle, ChannelKind kind, std::unique_ptr<Decoder> decoder,
                 std::uint32_t flags, unsigned outputRate, bool eightBitBytes, bool seekable)
    : m_handle(handle), m_kind(kind), m_decoder(std::move(decoder)), m_flags(flags),
      m_outputRate(outputRate), m_sourceRate(m_decoder->sampleRate()),
      m_channels(m_decoder->channels()), m_fold(m_channels),
      m_bytesPerFrame(m_decoder->channels() * (eightBitBytes ? 1 : 2)), m_seekable(seekable),
      m_lengthFrames(m_decoder->lengthFrames()), m_freq(int(m_decoder->sampleRate())),
      m_tap(kTapFrames * m_decoder->channels(), 0.0f)
{
}

Channel::~Channel() = default;

// Answers the raw State value: 0 stopped, 1 playing, 3 paused.
std::uint32_t Channel::activity() const { return std::uint32_t(m_state.load()); }

// Fails only on a dead channel. A paused channel is set playing as well.
bool Channel::play(bool flush)
{
    if (m_dead)
        return false;
    if (flush)
        m_flushPending = true;
    // exchange clears the flag, so only the first play after the end restarts the channel. A
    // seekable channel goes back to frame 0 at once; a user stream is rearmed later by the mixing
    // thread.
    if (m_ended.exchange(false)) {
        if (m_seekable) {
            std::lock_guard lock(m_decodeLock);
            seekLocked(0);
        } else {
            m_rearmPending = true;
        }
    }
    m_state = Playing;
    return true;
}

// Only Playing becomes Paused. An already paused channel gives BASS_ERROR_ALREADY and a stopped
// one gives BASS_ERROR_NOPLAY.
bool Channel::pause(int& error)
{
    int expected = Playing;
    if (!m_state.compare_exchange_strong(expected, Paused)) {
        error = expected == Paused ? BASS_ERROR_ALREADY : BASS_ERROR_NOPLAY;
        return false;
    }
    return true;
}

bool Channel::resume(int& error)
{
    int expected = Paused;
    if (!m_state.compare_exchange_strong(expected, Playing)) {
        error = BASS_ERROR_NOPAUSE;
        return false;
    }
    return true;
}

void Channel::stop()
{
    // What was decoded ahead is dropped: a file stream picks up again at the position heard,
    // and a user stream's reader is asked afresh (its data may have changed meanwhile).
    m_flushPending = true;
    m_state = Stopped;
}

// Read by mixInto when the source runs out.
void Channel::setLooping(bool loop)
{
    if (loop)
        m_flags |= BASS_SAMPLE_LOOP;
    else
        m_flags &= ~std::uint32_t(BASS_SAMPLE_LOOP);
}

// Reads the heard frame count that mixInto keeps, so it never waits for the decode lock.
std::int64_t Channel::position() const { return m_heard.load() * m_bytesPerFrame; }

std::int64_t Channel::length() const
{
    const std::int64_t frames = m_lengthFrames.load();
    return frames >= 0 ? frames * m_bytesPerFrame : -1;
}

// Bytes are rounded down to whole frames; with 4 bytes per frame, byte 10 is frame 2. A frame
// equal to the length is accepted. When the length is unknown, only the decoder's own seek can
// refuse the position.
bool Channel::setPosition(std::int64_t bytes, int& error)
{
    if (!m_seekable) {
        error = BASS_ERROR_NOTFILE;
        return false;
    }
    const std::int64_t frame = bytes / m_bytesPerFrame;
    const std::int64_t length = m_lengthFrames.load();
    if (bytes < 0 || (length >= 0 && frame > length)) {
        error = BASS_ERROR_POSITION;
        return false;
    }
    std::lock_guard lock(m_decodeLock);
    if (!seekLocked(frame)) {
        error = BASS_ERROR_POSITION;
        return false;
    }
    return true;
}

// The first queue wraps the current decoder in a DecoderChain, and later queues append to that
// same chain. Example: after a 441000-frame first file with 4 bytes per frame, the answer is
// 1764000.
std::int64_t Channel::queue(std::unique_ptr<Decoder> next, int& error)
{
    if (m_kind != ChannelKind::Stream || !m_seekable) {
        error = BASS_ERROR_NOTFILE;
        return -1;
    }
    if (!next || next->sampleRate() != m_sourceRate || next->channels() != m_channels) {
        error = BASS_ERROR_FORMAT;
        return -1;
    }
    std::lock_guard lock(m_decodeLock);
    // Once the end has been decoded the resampler has let out its tail: a join there would
    // not be seamless, so the caller opens the next file as a channel of its own.
    if (m_sourceEnded || m_ended || m_dead) {
        error = BASS_ERROR_NOTAVAIL;
        return -1;
    }
    auto* chain = dynamic_cast<DecoderChain*>(m_decoder.get());
    if (!chain) {
        auto wrapped = std::make_unique<DecoderChain>(std::move(m_decoder));
        chain = wrapped.get();
        m_decoder = std::move(wrapped);
    }
    // The chain refuses the part when its own length so far is unknown.
    const std::int64_t joinFrame = chain->append(std::move(next));
    if (joinFrame < 0) {
        error = BASS_ERROR_NOTAVAIL;
        return -1;
    }
    m_lengthFrames = chain->lengthFrames();
    return joinFrame * m_bytesPerFrame;
}

// When the decoder refuses the frame, nothing else changes. On success, the buffered audio and the
// resampler's history from the old position are dropped, and m_heard moves to the new frame so
// position() reports it at once.
bool Channel::seekLocked(std::int64_t frame)
{
    if (!m_decoder->seek(frame))
        return false;
    m_decoded = frame;
    m_ahead.clear();
    m_aheadRead = 0;
    m_resampler.reset();
    m_sourceEnded = false;
    m_ended = false;
    m_heard = frame;
    return true;
}

// The freq check runs first, so a bad freq leaves volume and pan untouched too. A freq of 0 resets
// to the source rate. Out-of-range volume and pan are clamped rather than rejected, so a volume of
// 150 becomes 100.
bool Channel::setAttributes(int freq, int volume, int pan, int& error)
{
    if (freq != -1 && freq != 0 && (freq < 100 || freq > 100000)) {
        error = BASS_ERROR_FREQ;
        return false;
    }
    if (freq == 0)
        m_freq = int(m_sourceRate);
    else if (freq > 0)
        m_freq = freq;
    if (volume != -1)
        m_volume = std::clamp(volume, 0, 100);
    if (pan != -1)
        m_pan = std::clamp(pan, -100, 100);
    return true;
}

void Channel::attributes(std::uint32_t* freq, std::uint32_t* volume, int* pan) const
{
    if (freq)
        *freq = std::uint32_t(m_freq.load());
    if (volume)
        *volume = std::uint32_t(m_volume.load());
    if (pan)
        *pan = m_pan.load();
}

// The ONETIME and MIXTIME bits are stripped so that fire can match on the bare type. Every sync is
// called on the mixing thread from fire.
HSYNC Channel::addSync(HSYNC handle, std::uint32_t type, std::uint64_t param, SYNCPROC* proc,
                       void* user)
{
    std::lock_guard lock(m_syncLock);
    m_syncs.push_back({handle, type & ~(BASS_SYNC_ONETIME | BASS_SYNC_MIXTIME), param, proc, user,
                       (type & BASS_SYNC_ONETIME) != 0});
    return handle;
}

// Takes the locks in the documented order, decode lock first.
bool Channel::removeSync(HSYNC handle)
{
    // Waits for a sync that is being called, so it is not called after this returns.
    std::lock_guard decode(m_decodeLock);
    std::lock_guard lock(m_syncLock);
    const auto it = std::find_if(m_syncs.begin(), m_syncs.end(),
                                 [&](const Sync& s) { return s.handle == handle; });
    if (it == m_syncs.end())
        return false;
    m_syncs.erase(it);
    return true;
}

// Callbacks run in the order they were added.
bool Channel::addDsp(HDSP handle, DSPPROC* proc, void* user)
{
    std::lock_guard lock(m_fxLock);
    m_dsps.push_back({handle, proc, user});
    return true;
}

bool Channel::removeDsp(HDSP handle)
{
    std::lock_guard lock(m_fxLock);
    const auto it = std::find_if(m_dsps.begin(), m_dsps.end(),
                                 [&](const Dsp& d) { return d.handle == handle; });
    if (it == m_dsps.end())
        return false;
    m_dsps.erase(it);
    return true;
}

// Effects are processed in list order.
bool Channel::addEffect(HFX handle, std::unique_ptr<Effect> effect)
{
    std::lock_guard lock(m_fxLock);
    m_effects.push_back({handle, std::move(effect)});
    return true;
}

bool Channel::removeEffect(HFX handle)
{
    std::lock_guard lock(m_fxLock);
    const auto it = std::find_if(m_effects.begin(), m_effects.end(),
                                 [&](const Fx& f) { return f.handle == handle; });
    if (it == m_effects.end())
        return false;
    m_effects.erase(it);
    return true;
}

// Setting answers the effect's own result, getting always answers true, and an unknown handle
// gives false.
bool Channel::effectParameters(HFX handle, void* record, bool set)
{
    std::lock_guard lock(m_fxLock);
    for (Fx& f : m_effects) {
        if (f.handle != handle)
            continue;
        if (set)
            return f.effect->setParameters(record);
        f.effect->getParameters(record);
        return true;
    }
    return false;
}

// The newest size frames are averaged into mono and copied out under the lock, so the transform
// runs without holding it.
void Channel::fft(std::size_t size, float* out) const
{
    std::vector<float> mono(size, 0.0f);
    {
        std::lock_guard lock(m_tapLock);
        // Example: with m_tapWrite at 100 and size 512, reading starts at frame 7780 and wraps to
        // frame 0 after 412 frames.
        std::size_t pos = (m_tapWrite + kTapFrames - size) % kTapFrames;
        for (std::size_t i = 0; i < size; ++i, pos = (pos + 1) % kTapFrames) {
            float sum = 0;
            for (unsigned c = 0; c < m_channels; ++c)
                sum += m_tap[pos * m_channels + c];
            mono[i] = sum / float(m_channels);
        }
    }
    Spectrum::magnitudes(mono.data(), size, out);
}

// Only whole frames are written, and at most the ring's length. Example: stereo with 1001 bytes
// gives 250 frames, and the call answers 1000.
std::uint32_t Channel::recentPcm(void* buffer, std::uint32_t bytes) const
{
    const std::size_t frameBytes = m_channels * sizeof(std::int16_t);
    const std::size_t frames = std::min<std::size_t>(bytes / frameBytes, kTapFrames);
    auto* out = static_cast<std::int16_t*>(buffer);
    std::lock_guard lock(m_tapLock);
    std::size_t pos = (m_tapWrite + kTapFrames - frames) % kTapFrames;
    for (std::size_t i = 0; i < frames; ++i, pos = (pos + 1) % kTapFrames)
        for (unsigned c = 0; c < m_channels; ++c)
            out[i * m_channels + c] = std::int16_t(
                std::clamp(std::lrint(m_tap[pos * m_channels + c] * 32768.0f), -32768L, 32767L));
    return std::uint32_t(frames * frameBytes);
}

// Takes the peak of the first two channels over the last 1024 frames, and a mono channel copies
// its peak to the right word.
std::uint32_t Channel::level() const
{
    constexpr std::size_t kWindow = 1024; // about 23 ms at 44.1 kHz
    float peak[2] = {0, 0};
    std::lock_guard lock(m_tapLock);
    std::size_t pos = (m_tapWrite + kTapFrames - kWindow) % kTapFrames;
    for (std::size_t i = 0; i < kWindow; ++i, pos = (pos + 1) % kTapFrames)
        for (unsigned c = 0; c < std::min(m_channels, 2u); ++c)
            peak[c] = std::max(peak[c], std::fabs(m_tap[pos * m_channels + c]));
    if (m_channels == 1)
        peak[1] = peak[0];
    // Each word runs from 0 to 32768; a peak of 0.5 gives 16384.
    auto word = [](float p) { return std::uint32_t(std::min(32768.0f, std::round(p * 32768.0f))); };
    return word(peak[0]) | (word(peak[1]) << 16);
}

// The unmixed frames in m_ahead are output-rate frames when a resampler is active, so they are
// converted back to source frames. Example: 882 unmixed frames at freq 22050 against a 44100 Hz
// output count as 441 source frames.
std::int64_t Channel::heardFrame() const
{
    const std::size_t ahead = m_ahead.size() / m_channels - m_aheadRead;
    const double sourcePerOutput = double(m_freq.load()) / m_outputRate;
    const std::int64_t unheard = m_resampler ? std::int64_t(std::llround(ahead * sourcePerOutput))
                                             : std::int64_t(ahead);
    return std::max<std::int64_t>(0, m_decoded - unheard);
}

void Channel::tap(const float* samples, std::size_t frames)
{
    // Only the newest frames matter; they go in as at most two runs around the ring's end.
    if (frames > kTapFrames) {
        samples += (frames - kTapFrames) * m_channels;
        frames = kTapFrames;
    }
    std::lock_guard lock(m_tapLock);
    while (frames > 0) {
        // Example: with m_tapWrite at 8000 and 500 frames to write, 192 frames go to the ring's
        // end, 308 go from frame 0, and m_tapWrite ends at 308.
        const std::size_t run = std::min(frames, kTapFrames - m_tapWrite);
        std::copy_n(samples, run * m_channels, m_tap.data() + m_tapWrite * m_channels);
        m_tapWrite = (m_tapWrite + run) % kTapFrames;
        samples += run * m_channels;
        frames -= run;
    }
}

// Due syncs are collected under m_syncLock and called after it is released, so a callback can add
// or remove syncs. A position sync fires when its byte lies in [fromByte, toByte), the bytes just
// decoded. A sync at 4096 after a block covering 0 to 4096 therefore fires with the next block.
void Channel::fire(std::uint32_t type, std::int64_t fromByte, std::int64_t toByte)
{
    std::vector<PendingSync> due;
    {
        std::lock_guard lock(m_syncLock);
        for (auto it = m_syncs.begin(); it != m_syncs.end();) {
            const bool hit = it->type == type
                && (type != BASS_SYNC_POS
                    || (std::int64_t(it->param) >= fromByte && std::int64_t(it->param) < toByte));
            if (hit)
                due.push_back({it->handle, it->proc, it->user});
            // One-time syncs are removed as they are collected, so they never fire twice.
            it = hit && it->oneTime ? m_syncs.erase(it) : it + 1;
        }
    }
    for (const PendingSync& s : due) {
        // A callback may have shut the channel down; the remaining syncs are skipped.
        if (m_dead)
            return;
        s.proc(s.handle, m_handle, 0, s.user);
    }
}

// Frames already mixed are removed from the front first, so m_ahead does not keep growing.
void Channel::pushAhead(const float* samples, std::size_t frames)
{
    if (m_aheadRead > 0) {
        m_ahead.erase(m_ahead.begin(), m_ahead.begin() + std::ptrdiff_t(m_aheadRead * m_channels));
        m_aheadRead = 0;
    }
    const int freq = m_freq.load();
    if (unsigned(freq) == m_outputRate) {
        m_resampler.reset();
        m_ahead.insert(m_ahead.end(), samples, samples + frames * m_channels);
        return;
    }
    // A freq change made through setAttributes builds a new resampler, which drops the old one's
    // history.
    if (!m_resampler || m_resampler->inRate() != double(freq))
        m_resampler = std::make_unique<Resampler>(freq, m_outputRate, m_channels);
    m_resampler->process(samples, frames, m_ahead);
}

// DSP callbacks change the 16-bit block in place. Runs of neighbouring equalizer bands are
// gathered, and any other effect flushes them first, so the list order holds. Example: EQ, EQ,
// reverb, EQ runs a cascade of two, then the reverb, then a cascade of one. The tap sees the
// processed block before volume, pan and resampling.
void Channel::processBlock(std::size_t frames)
{
    {
        std::lock_guard lock(m_fxLock);
        if (!m_dsps.empty()) {
            const std::vector<Dsp> dsps = m_dsps; // a callback may remove itself
            for (const Dsp& d : dsps) {
                d.proc(d.handle, m_handle, m_pcm.data(),
                       std::uint32_t(frames * m_channels * sizeof(std::int16_t)), d.user);
                // A DSP callback may have shut the channel down; the rest of the block, including
                // the tap, is skipped.
                if (m_dead)
                    return;
            }
        }
        m_block.resize(frames * m_channels);
        for (std::size_t i = 0; i < m_block.size(); ++i)
            m_block[i] = float(m_pcm[i]) * kFromInt16;
        // Neighbouring equalizer bands run as one cascade.
        std::vector<ParametricEqualizer*>& bands = m_bandScratch;
        auto flushBands = [&] {
            if (!bands.empty())
                ParametricEqualizer::processCascade(bands.data(), bands.size(), m_block.data(), frames);
            bands.clear();
        };
        for (Fx& f : m_effects) {
            if (auto* band = dynamic_cast<ParametricEqualizer*>(f.effect.get())) {
                bands.push_back(band);
                continue;
            }
            flushBands();
            f.effect->process(m_block.data(), frames);
        }
        flushBands();
    }
    tap(m_block.data(), frames);
}

// Answers true after any successful read, even when the resampler has let out no frames yet;
// mixInto just calls it again. Example: 1024 output frames at freq 48000 against 44100 asks for
// 1115 source frames. At the end of the source, the resampler's tail is flushed and the answer
// says whether any frames remain.
bool Channel::fillAhead(std::size_t outFrames)
{
    if (m_sourceEnded)
        return false;
    const double sourcePerOutput = double(m_freq.load()) / m_outputRate;
    const std::size_t want = std::clamp<std::size_t>(
        std::size_t(std::ceil(double(outFrames) * sourcePerOutput)), kMinBlock, kMaxBlock);
    m_pcm.resize(want * m_channels);
    const std::size_t got = m_decoder->read(m_pcm.data(), want);
    if (m_dead)
        return false;
    if (got == 0) {
        m_sourceEnded = true;
        if (m_resampler) {
            if (m_aheadRead > 0) {
                m_ahead.erase(m_ahead.begin(), m_ahead.begin() + std::ptrdiff_t(m_aheadRead * m_channels));
                m_aheadRead = 0;
            }
            m_resampler->finish(m_ahead);
            m_resampler.reset();
        }
        return m_ahead.size() / m_channels > m_aheadRead;
    }
    processBlock(got);
    if (m_dead)
        return false;
    // The block's byte range for position syncs starts where decoding stood before this read.
    const std::int64_t before = m_decoded * m_bytesPerFrame;
    m_decoded += std::int64_t(got);
    pushAhead(m_block.data(), got);
    fire(BASS_SYNC_POS, before, m_decoded * m_bytesPerFrame);
    return true;
}

void Channel::mixInto(float* mix, std::size_t frames, float gain)
{
    std::lock_guard lock(m_decodeLock);
    if (m_dead || m_state != Playing)
        return;
    // Clearing m_sourceEnded lets fillAhead read from the rearmed decoder again.
    if (m_rearmPending.exchange(false)) {
        if (auto* user = dynamic_cast<UserStreamDecoder*>(m_decoder.get()))
            user->rearm();
        m_sourceEnded = false;
    }
    if (m_flushPending.exchange(false)) {
        if (m_seekable) {
            seekLocked(heardFrame());
        } else {
            m_ahead.clear();
            m_aheadRead = 0;
            m_resampler.reset();
        }
    }
    const float volume = gain * float(m_volume.load()) / 100.0f;
    const int pan = m_pan.load();
    const float left = volume * (pan > 0 ? float(100 - pan) / 100.0f : 1.0f);
    const float right = volume * (pan < 0 ? float(100 + pan) / 100.0f : 1.0f);

    std::size_t produced = 0;
    bool restarted = false;
    while (produced < frames) {
        std::size_t available = m_ahead.size() / m_channels - m_aheadRead;
        if (available == 0) {
            if (fillAhead(frames - produced))
                continue;
            // A DSP or sync callback stopped or killed the channel, so the end handling is
            // skipped.
            if (m_dead || m_state != Playing)
                break;
            // The source is exhausted and everything it gave has been mixed.
            if ((m_flags & BASS_SAMPLE_LOOP) && m_seekable && !restarted && seekLocked(0)) {
                restarted = true;
                continue;
            }
            m_heard = heardFrame();
            m_state = Stopped;
            // m_ended makes the next play start the channel from the beginning again.
            m_ended = true;
            fire(BASS_SYNC_END, 0, 0);
            return;
        }
        const std::size_t n = std::min(available, frames - produced);
        const float* src = m_ahead.data() + m_aheadRead * m_channels;
        // mix is interleaved stereo at the output rate.
        float* dst = mix + produced * 2;
        if (m_channels == 1) {
            for (std::size_t i = 0; i < n; ++i) {
                dst[2 * i] += src[i] * left;
                dst[2 * i + 1] += src[i] * right;
            }
        } else if (m_channels == 2) {
            for (std::size_t i = 0; i < n; ++i) {
                dst[2 * i] += src[2 * i] * left;
                dst[2 * i + 1] += src[2 * i + 1] * right;
            }
        } else {
            // Centre and surrounds folded in as the CD writer folds them; the sum clips at the
            // output like any other mix.
            for (std::size_t i = 0; i < n; ++i) {
                const float* frame = src + i * m_channels;
                float l = 0.0f, r = 0.0f;
                for (unsigned c = 0; c < m_channels; ++c) {
                    // Per-channel gains come from m_fold, which was built for this channel count.
                    l += frame[c] * m_fold.leftGain(c);
                    r += frame[c] * m_fold.rightGain(c);
                }
                dst[2 * i] += l * left;
                dst[2 * i + 1] += r * right;
            }
        }
        m_aheadRead += n;
        produced += n;
    }
    // Moves position() on by the frames mixed in this call.
    m_heard = heardFrame();
}

// On the mixing thread, only the dead flag and the stopped state are set, because the render that
// is running drops the channel itself. From any other thread, taking both locks waits for a render
// or callback that is running; the locks are released again at once.
void Channel::shutdown(bool onMixingThread)
{
    m_dead = true;
    m_state = Stopped;
    if (onMixingThread)
        return;
    std::lock_guard decode(m_decodeLock);
    std::lock_guard fx(m_fxLock);
}

} // namespace sound
