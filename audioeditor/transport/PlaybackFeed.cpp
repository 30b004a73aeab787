/*
 * Plays one range of a document snapshot through an SDL device. start() fills the ring before the
 * device opens, and starts the feeder thread only if the range did not fit at once. The feeder
 * keeps calling fill(), which reads the snapshot in chunks, interleaves them as float and writes
 * them to the ring. SDL's thread calls callback(), which passes each request in pieces to play().
 * play() takes from the ring, applies the mixer's gains, converts to 16-bit and updates the
 * counters the owner polls.
 */
#include "audioeditor/transport/PlaybackFeed.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace audioeditor {

namespace {

// Frames read from each channel in one pass of fill's loop; this also caps every single write into
// the ring.
constexpr int kChunkFrames = 4096;
// The buffer size asked of SDL. The device may grant another, which becomes m_deviceFrames and the
// size of the mix buffer.
constexpr int kDeviceFrames = 1024;
// How long the feeder rests when the ring is full: a small part of what the ring holds.
constexpr auto kFeederRest = std::chrono::milliseconds(5);

} // namespace

std::unique_ptr<PlaybackFeed> PlaybackFeed::start(DocumentState snapshot, FrameRange range, bool loop,
                                                  const QString& deviceName, std::shared_ptr<const MixerLevels> levels,
                                                  QString* error)
{
    // With no channels, or an empty or reversed range, start() fails before opening anything.
    if (snapshot.channelCount() == 0 || range.length() <= 0) {
        *error = QStringLiteral("There is nothing to play.");
        return nullptr;
    }
    std::unique_ptr<PlaybackFeed> feed(new PlaybackFeed(std::move(snapshot), range, loop, std::move(levels)));
    // The ring starts full, so the device opens straight onto sound and its first callbacks
    // never wait for the feeder.
    const bool more = feed->fill();
    // A snapshot read failed during the first fill. The feed is dropped, and since it has no
    // device and no thread yet, its destructor has nothing to close or join.
    if (feed->m_failed.load()) {
        *error = feed->failure();
        return nullptr;
    }
    SDL_AudioSpec want{};
    want.freq = feed->m_snapshot.sampleRate;
    want.format = AUDIO_S16SYS;
    want.channels = Uint8(feed->m_outChannels);
    want.samples = kDeviceFrames;
    want.callback = &PlaybackFeed::callback;
    want.userdata = feed.get();
    SDL_AudioSpec have{};
    const QByteArray name = deviceName.toUtf8();
    // An empty name passes null, which lets SDL pick its default device. With allowed changes 0,
    // SDL converts to whatever the device really wants.
    feed->m_device = SDL_OpenAudioDevice(name.isEmpty() ? nullptr : name.constData(), 0, &want, &have, 0);
    if (feed->m_device == 0) {
        *error = QStringLiteral("The sound device cannot be opened: %1").arg(QString::fromUtf8(SDL_GetError()));
        return nullptr;
    }
    // heardPosition() subtracts this granted size as what is still waiting in the device, and the
    // mix buffer holds exactly one such buffer.
    feed->m_deviceFrames = have.samples;
    feed->m_mixBuffer.assign(std::size_t(have.samples) * std::size_t(feed->m_outChannels), 0.0F);
    // The first fill read the whole single pass into the ring, so no feeder is needed and the end
    // of reading is already reached.
    if (!more)
        feed->m_readAll.store(true);
    else
        feed->m_feeder = std::thread([f = feed.get()] { f->feed(); });
    // Unpausing comes last because the callback reads m_mixBuffer and m_readAll, which are set
    // just above.
    SDL_PauseAudioDevice(feed->m_device, 0);
    return feed;
}

PlaybackFeed::PlaybackFeed(DocumentState snapshot, FrameRange range, bool loop,
                           std::shared_ptr<const MixerLevels> levels)
    : m_snapshot(std::move(snapshot))
    , m_range(range)
    , m_loop(loop)
    , m_outChannels(std::min(m_snapshot.channelCount(), 2))
    , m_levels(std::move(levels))
    ,
    // About a second of sound: room enough that a busy machine does not starve the device.
    m_ring(std::size_t(std::max(m_snapshot.sampleRate, 8000)) * std::size_t(m_outChannels))
    , m_channelChunk(kChunkFrames)
    , m_chunk(std::size_t(kChunkFrames) * std::size_t(m_outChannels))
{}

PlaybackFeed::~PlaybackFeed()
{
    // The device is closed before the feeder stops, so no callback can still be using the ring or
    // the mix buffer while the members are torn down.
    if (m_device != 0)
        SDL_CloseAudioDevice(m_device);
    m_stop.store(true);
    if (m_feeder.joinable())
        m_feeder.join();
}

void PlaybackFeed::pause()
{
    if (m_paused)
        return;
    SDL_PauseAudioDevice(m_device, 1);
    m_paused = true;
}

void PlaybackFeed::resume()
{
    if (!m_paused)
        return;
    SDL_PauseAudioDevice(m_device, 0);
    m_paused = false;
}

std::int64_t PlaybackFeed::heardPosition() const
{
    if (finished())
        return m_range.end;
    // The callback runs ahead of the ear by one device buffer. With a 1024-frame buffer, 5000
    // frames handed over and a 2000-frame loop, heard is 3976, and 3976 % 2000 gives start + 1976;
    // without a loop the position stops at the range end.
    const std::int64_t heard = std::max<std::int64_t>(m_playedFrames.load() - m_deviceFrames, 0);
    const std::int64_t length = m_range.length();
    return m_range.start + (m_loop ? heard % length : std::min(heard, length));
}

bool PlaybackFeed::finished() const
{
    // The callback that found the end handed over the last samples; the next one asks because
    // the device has played them.
    return !m_loop && m_readAll.load() && m_callbacksAfterEnd.load() >= 2;
}

std::pair<int, int> PlaybackFeed::takeLevels()
{
    return {m_peakLeft.exchange(0), m_peakRight.exchange(0)};
}

bool PlaybackFeed::vanished() const
{
    return SDL_GetAudioDeviceStatus(m_device) == SDL_AUDIO_STOPPED;
}

QString PlaybackFeed::failure() const
{
    std::lock_guard lock(m_failureLock);
    return m_failure;
}

void PlaybackFeed::callback(void* self, unsigned char* stream, int bytes)
{
    auto* feed = static_cast<PlaybackFeed*>(self);
    auto* out = reinterpret_cast<std::int16_t*>(stream);
    // Samples are 16-bit, so 4096 bytes in stereo make 1024 frames.
    int frames = bytes / int(sizeof(std::int16_t)) / feed->m_outChannels;
    // SDL asks for the buffer size it agreed to; should it ask for more, it gets it in pieces.
    const int piece = int(feed->m_mixBuffer.size()) / feed->m_outChannels;
    while (frames > 0) {
        const int n = std::min(frames, piece);
        feed->play(out, n);
        out += n * feed->m_outChannels;
        frames -= n;
    }
}

void PlaybackFeed::play(std::int16_t* out, int frames)
{
    const int channels = m_outChannels;
    // got falls short of frames when the ring runs low, and the rest of the output is silenced
    // below.
    const int got = int(m_ring.read(m_mixBuffer.data(), std::size_t(frames) * std::size_t(channels))) / channels;
    const MixerGains gains = m_levels->gains();
    // Scaling by 32768 turns a float of exactly v/32768 back into the 16-bit value v at unit gain.
    // Mono uses the left gain alone.
    const float scale[2] = {gains.left * 32768.0F, (channels == 2 ? gains.right : gains.left) * 32768.0F};
    int peak[2] = {0, 0};
    for (int f = 0; f < got; ++f) {
        for (int c = 0; c < channels; ++c) {
            const long v =
                std::clamp(std::lrint(m_mixBuffer[std::size_t(f * channels + c)] * scale[c]), -32768L, 32767L);
            out[f * channels + c] = std::int16_t(v);
            peak[c] = std::max(peak[c], int(v < 0 ? -v : v));
        }
    }
    std::fill(out + got * channels, out + frames * channels, std::int16_t(0));
    m_playedFrames.fetch_add(got);
    // A short read counts toward finished() once everything has been read and the ring is empty.
    // Anywhere else it is an underrun.
    if (got < frames) {
        if (m_readAll.load() && m_ring.readable() == 0)
            m_callbacksAfterEnd.fetch_add(1);
        else
            m_underruns.fetch_add(1);
    }
    // Percent of full scale: a peak of 16384 gives 16384*100/32767 = 50.
    const int left = std::min(100, peak[0] * 100 / 32767);
    const int right = channels == 2 ? std::min(100, peak[1] * 100 / 32767) : left;
    // Only the highest value since takeLevels() last reset the pair to 0 is kept.
    if (left > m_peakLeft.load(std::memory_order_relaxed))
        m_peakLeft.store(left, std::memory_order_relaxed);
    if (right > m_peakRight.load(std::memory_order_relaxed))
        m_peakRight.store(right, std::memory_order_relaxed);
}

bool PlaybackFeed::fill()
{
    const std::int64_t length = m_range.length();
    const int channels = m_outChannels;
    while (true) {
        // When looping, the read position wraps at the range length. A single pass stops once the
        // offset reaches it.
        const std::int64_t offset = m_loop ? m_readFrames % length : m_readFrames;
        if (offset >= length)
            return false;
        const std::int64_t room = std::int64_t(m_ring.writable()) / channels;
        // A chunk never crosses the loop point, never exceeds the ring's free room and never
        // exceeds kChunkFrames.
        const int frames = int(std::min<std::int64_t>({kChunkFrames, room, length - offset}));
        // The ring is full, so the caller comes back later.
        if (frames <= 0)
            return true;
        try {
            for (int c = 0; c < channels; ++c) {
                // Each channel is read into the scratch chunk, then spread to every channels-th
                // slot of m_chunk.
                m_snapshot.channels[std::size_t(c)].read(m_range.start + offset, frames, m_channelChunk.data());
                for (int f = 0; f < frames; ++f)
                    m_chunk[std::size_t(f * channels + c)] = m_channelChunk[std::size_t(f)];
            }
        } catch (const std::exception& e) {
            {
                // The message is stored before m_failed is set, so a reader that sees failed()
                // true also finds the text. Returning false makes feed() set m_readAll, so the
                // callback plays out what was queued.
                std::lock_guard lock(m_failureLock);
                m_failure = QStringLiteral("Playback stopped: %1").arg(QString::fromStdString(e.what()));
            }
            m_failed.store(true);
            return false;
        }
        // The whole chunk fits, because frames was capped by the free room and only this thread
        // writes.
        m_ring.write(m_chunk.data(), std::size_t(frames) * std::size_t(channels));
        m_readFrames += frames;
    }
}

void PlaybackFeed::feed()
{
    while (!m_stop.load()) {
        if (!fill()) {
            m_readAll.store(true);
            return;
        }
        // The ring is full, so the feeder rests before topping it up; m_stop is checked only
        // between passes.
        std::this_thread::sleep_for(kFeederRest);
    }
}

} // namespace audioeditor
