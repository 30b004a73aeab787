/*
 * start checks the format, creates the ring (four seconds of samples) before the device opens,
 * opens the SDL capture device with the stream as userdata, then unpauses it. SDL's capture thread
 * calls callback, which splits each buffer into pieces no longer than m_convert and passes them to
 * arrive. arrive applies the volume, converts to float, writes whole frames into the ring, counts
 * what did not fit and raises the peak atomics. The owner thread drains the ring with take and the
 * peaks with takeLevels.
 */
#include "audioeditor/transport/CaptureStream.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace audioeditor {

namespace {
// Asked-for device buffer in frames; SDL may grant another size, which then sizes m_convert.
constexpr int kDeviceFrames = 1024;
constexpr int kQueueSeconds = 4;
} // namespace

std::unique_ptr<CaptureStream> CaptureStream::start(int sampleRate, int channels, const QString& deviceName,
                                                    std::shared_ptr<const MixerLevels> levels, QString* error)
{
    if (channels < 1 || channels > 2 || sampleRate <= 0) {
        *error = QStringLiteral("Recording needs a mono or stereo document.");
        return nullptr;
    }
    std::unique_ptr<CaptureStream> stream(new CaptureStream(
        channels, std::size_t(sampleRate) * kQueueSeconds * std::size_t(channels), std::move(levels)));
    SDL_AudioSpec want{};
    want.freq = sampleRate;
    want.format = AUDIO_S16SYS;
    want.channels = Uint8(channels);
    want.samples = kDeviceFrames;
    want.callback = &CaptureStream::callback;
    want.userdata = stream.get();
    SDL_AudioSpec have{};
    const QByteArray name = deviceName.toUtf8();
    // An empty name opens SDL's default capture device; with no allowed changes SDL converts to
    // the format asked for.
    stream->m_device = SDL_OpenAudioDevice(name.isEmpty() ? nullptr : name.constData(), 1, &want, &have, 0);
    if (stream->m_device == 0) {
        *error = QStringLiteral("The recording device cannot be opened: %1").arg(QString::fromUtf8(SDL_GetError()));
        return nullptr;
    }
    // Sized from the granted buffer, so a callback usually converts in one piece and never
    // allocates.
    stream->m_convert.assign(std::size_t(have.samples) * std::size_t(channels), 0.0F);
    SDL_PauseAudioDevice(stream->m_device, 0);
    return stream;
}

CaptureStream::CaptureStream(int channels, std::size_t ringSamples, std::shared_ptr<const MixerLevels> levels)
    : m_channels(channels)
    , m_levels(std::move(levels))
    , m_ring(ringSamples)
{}

CaptureStream::~CaptureStream()
{
    if (m_device != 0)
        SDL_CloseAudioDevice(m_device);
}

void CaptureStream::take(std::vector<float>& out)
{
    const std::size_t held = m_ring.readable();
    const std::size_t at = out.size();
    out.resize(at + held);
    m_ring.read(out.data() + at, held);
}

std::pair<int, int> CaptureStream::takeLevels()
{
    // Each call returns the highest peaks since the previous one and starts them again from 0.
    return {m_peakLeft.exchange(0), m_peakRight.exchange(0)};
}

bool CaptureStream::vanished() const
{
    return SDL_GetAudioDeviceStatus(m_device) == SDL_AUDIO_STOPPED;
}

void CaptureStream::setPaused(bool paused)
{
    SDL_PauseAudioDevice(m_device, paused ? 1 : 0);
}

void CaptureStream::callback(void* self, unsigned char* stream, int bytes)
{
    auto* capture = static_cast<CaptureStream*>(self);
    const auto* in = reinterpret_cast<const std::int16_t*>(stream);
    int frames = bytes / int(sizeof(std::int16_t)) / capture->m_channels;
    // Pieces keep arrive from writing beyond m_convert when SDL hands more than one buffer's
    // worth.
    const int piece = int(capture->m_convert.size()) / capture->m_channels;
    while (frames > 0) {
        const int n = std::min(frames, piece);
        capture->arrive(in, n);
        in += n * capture->m_channels;
        frames -= n;
    }
}

void CaptureStream::arrive(const std::int16_t* in, int frames)
{
    const int channels = m_channels;
    // The input line's volume scales both sides; full volume keeps the device's samples exact.
    const float gain = float(m_levels->volume.load(std::memory_order_relaxed)) / MixerLevels::kMaxVolume;
    int peak[2] = {0, 0};
    for (int i = 0; i < frames * channels; ++i) {
        const float v = float(in[i]) * gain;
        // 16-bit samples become floats in [-1, 1) by dividing by 32768.
        m_convert[std::size_t(i)] = std::round(v) / 32768.0F;
        peak[i % channels] = std::max(peak[i % channels], int(std::fabs(v)));
    }
    const std::size_t wanted = std::size_t(frames) * std::size_t(channels);
    // Room is rounded down to whole frames so the ring never holds half a frame; the rest counts
    // as dropped frames.
    const std::size_t room = m_ring.writable() / std::size_t(channels) * std::size_t(channels);
    const std::size_t put = m_ring.write(m_convert.data(), std::min(wanted, room));
    if (put < wanted)
        m_dropped.fetch_add(std::int64_t((wanted - put) / std::size_t(channels)));
    // Peaks as percent of full scale: 16,384 gives 50; the cap holds 100.
    const int left = std::min(100, peak[0] * 100 / 32767);
    const int right = channels == 2 ? std::min(100, peak[1] * 100 / 32767) : left;
    // Only raises the peak, so the meter shows the highest level until takeLevels resets it.
    if (left > m_peakLeft.load(std::memory_order_relaxed))
        m_peakLeft.store(left, std::memory_order_relaxed);
    if (right > m_peakRight.load(std::memory_order_relaxed))
        m_peakRight.store(right, std::memory_order_relaxed);
}

} // namespace audioeditor
