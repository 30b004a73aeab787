// Design note
// - Two threads: the owner (the encoder's thread) appends input samples and stream bytes; the
//   verifier's own thread runs a libFLAC stream decoder over the bytes and checks each decoded
//   frame against the input, in order.
// - One lock guards the two queues and the flags; `m_arrived` wakes the decoder (bytes or
//   input arrived, or the end), `m_room` wakes the owner (input was checked, or the check
//   ended). The decoder never holds the lock while it decodes, only while it takes bytes or
//   compares a frame.
// - The decoder is faster than the encoder, so it mostly waits. The owner wakes it only once a
//   quarter of the bound of unchecked input has piled up (or to make room, or at the end), not
//   for every frame: a frame's wake-up costs the encoder's thread a system call and the two
//   threads a switch each, and a track has thousands of frames. The decoder then checks
//   everything there is before it waits again. `m_decoderWaiting` says whether it waits, so
//   the owner spends nothing on a decoder that is already running.
// - No deadlock: the owner waits only for room in the input queue, wakes the decoder before it
//   does, and the bound is far above the samples libFLAC holds back before it writes a frame,
//   so the decoder always has the bytes of a whole frame for the oldest input it waits on, or
//   the end (which always wakes it).
// - The end: finish() marks both inputs ended; the decoder reads the rest, sees the end of
//   the stream, and then the input must be used up exactly. The destructor marks the check
//   abandoned, which ends the decoder at its next read, and joins it.

#include "flacenc/StreamVerifier.h"

#include <FLAC/stream_decoder.h>
#include <FLAC/stream_encoder.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace flacenc {

namespace {

std::string verifyFailure(FLAC__StreamEncoderState state)
{
    return FLAC__StreamEncoderStateString[state];
}

// Drops the part of a queue before `head` once it is large, so appends stay cheap.
template <typename T>
void compact(std::vector<T>& queue, std::size_t& head)
{
    if (head == queue.size()) {
        queue.clear();
        head = 0;
    } else if (head >= 65536 && head * 2 >= queue.size()) {
        queue.erase(queue.begin(), queue.begin() + std::ptrdiff_t(head));
        head = 0;
    }
}

struct DecoderDeleter {
    void operator()(FLAC__StreamDecoder* d) const { FLAC__stream_decoder_delete(d); }
};

} // namespace

struct StreamVerifier::Access {
    static FLAC__StreamDecoderReadStatus read(const FLAC__StreamDecoder*, FLAC__byte buffer[], size_t* bytes,
                                              void* client)
    {
        auto* v = static_cast<StreamVerifier*>(client);
        std::unique_lock lock(v->m_lock);
        v->m_decoderWaiting = true;
        v->m_arrived.wait(lock, [v] {
            return v->m_bytesHead < v->m_bytes.size() || v->m_ended || v->m_abandoned || !v->m_failure.empty();
        });
        v->m_decoderWaiting = false;
        if (v->m_abandoned || !v->m_failure.empty()) {
            *bytes = 0;
            return FLAC__STREAM_DECODER_READ_STATUS_ABORT;
        }
        const std::size_t count = std::min(*bytes, v->m_bytes.size() - v->m_bytesHead);
        *bytes = count;
        if (count == 0)
            return FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM;
        std::memcpy(buffer, v->m_bytes.data() + v->m_bytesHead, count);
        v->m_bytesHead += count;
        compact(v->m_bytes, v->m_bytesHead);
        return FLAC__STREAM_DECODER_READ_STATUS_CONTINUE;
    }

    static FLAC__StreamDecoderWriteStatus write(const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                                const FLAC__int32* const channels[], void* client)
    {
        auto* v = static_cast<StreamVerifier*>(client);
        const std::size_t frames = frame->header.blocksize;
        const std::size_t samples = frames * v->m_channels;
        std::unique_lock lock(v->m_lock);
        v->m_decoderWaiting = true;
        v->m_arrived.wait(lock, [&] {
            return v->m_input.size() - v->m_inputHead >= samples || v->m_ended || v->m_abandoned;
        });
        v->m_decoderWaiting = false;
        if (v->m_abandoned || !v->m_failure.empty())
            return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
        if (frame->header.channels != v->m_channels || v->m_input.size() - v->m_inputHead < samples) {
            // More sound than was put in.
            v->fail(verifyFailure(FLAC__STREAM_ENCODER_VERIFY_MISMATCH_IN_AUDIO_DATA));
            return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
        }
        const std::int16_t* expected = v->m_input.data() + v->m_inputHead;
        for (std::size_t i = 0; i < frames; ++i)
            for (unsigned c = 0; c < v->m_channels; ++c)
                if (channels[c][i] != *expected++) {
                    v->fail(verifyFailure(FLAC__STREAM_ENCODER_VERIFY_MISMATCH_IN_AUDIO_DATA));
                    return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
                }
        v->m_inputHead += samples;
        compact(v->m_input, v->m_inputHead);
        v->m_room.notify_all();
        return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
    }

    static void error(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void* client)
    {
        auto* v = static_cast<StreamVerifier*>(client);
        std::lock_guard lock(v->m_lock);
        v->fail(verifyFailure(FLAC__STREAM_ENCODER_VERIFY_DECODER_ERROR));
    }
};

StreamVerifier::StreamVerifier(unsigned channels, std::size_t maxPendingFrames)
    : m_channels(channels)
    , m_maxPendingSamples(maxPendingFrames * channels)
    , m_wakeSamples(std::max<std::size_t>(m_maxPendingSamples / 4, 1))
    , m_thread([this] { run(); })
{}

StreamVerifier::~StreamVerifier()
{
    {
        std::lock_guard lock(m_lock);
        m_abandoned = !m_ended;
        m_ended = true;
    }
    m_arrived.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void StreamVerifier::fail(std::string why)
{
    // Called with m_lock held; the first failure is the one told.
    if (m_failure.empty())
        m_failure = std::move(why);
    m_room.notify_all();
}

void StreamVerifier::addInput(const std::int16_t* interleaved, std::size_t frames)
{
    const std::size_t samples = frames * m_channels;
    std::unique_lock lock(m_lock);
    const auto room = [&] {
        return m_input.size() - m_inputHead + samples <= m_maxPendingSamples || !m_failure.empty() || m_done;
    };
    if (!room()) {
        // The decoder makes the room: it must not be left waiting for its wake-up meanwhile.
        m_arrived.notify_all();
        m_room.wait(lock, room);
    }
    if (!m_failure.empty() || m_done)
        return;
    m_input.insert(m_input.end(), interleaved, interleaved + samples);
    const bool wake = decoderDue();
    lock.unlock();
    if (wake)
        m_arrived.notify_all();
}

bool StreamVerifier::decoderDue() const
{
    return m_decoderWaiting && m_input.size() - m_inputHead >= m_wakeSamples;
}

void StreamVerifier::addStream(const unsigned char* bytes, std::size_t size)
{
    bool wake = false;
    {
        std::lock_guard lock(m_lock);
        if (!m_failure.empty() || m_done)
            return;
        m_bytes.insert(m_bytes.end(), bytes, bytes + size);
        wake = decoderDue();
    }
    if (wake)
        m_arrived.notify_all();
}

std::string StreamVerifier::finish()
{
    {
        std::lock_guard lock(m_lock);
        m_ended = true;
    }
    m_arrived.notify_all();
    if (m_thread.joinable())
        m_thread.join();
    std::lock_guard lock(m_lock);
    return m_failure;
}

void StreamVerifier::run()
{
    std::unique_ptr<FLAC__StreamDecoder, DecoderDeleter> decoder(FLAC__stream_decoder_new());
    const bool decoded = decoder
        && FLAC__stream_decoder_init_stream(decoder.get(), &Access::read, nullptr, nullptr, nullptr, nullptr,
                                            &Access::write, nullptr, &Access::error, this)
            == FLAC__STREAM_DECODER_INIT_STATUS_OK
        && FLAC__stream_decoder_process_until_end_of_stream(decoder.get())
        && FLAC__stream_decoder_get_state(decoder.get()) == FLAC__STREAM_DECODER_END_OF_STREAM;
    if (decoder)
        FLAC__stream_decoder_finish(decoder.get());
    std::lock_guard lock(m_lock);
    if (!m_abandoned) {
        if (!decoded)
            fail(verifyFailure(FLAC__STREAM_ENCODER_VERIFY_DECODER_ERROR));
        else if (m_inputHead != m_input.size())
            fail(verifyFailure(FLAC__STREAM_ENCODER_VERIFY_MISMATCH_IN_AUDIO_DATA));  // sound missing
    }
    m_done = true;
    m_room.notify_all();
}

} // namespace flacenc
