/*
 * Implements the encoder calls on LAME. beInitStream checks the record, sets up a constant-bitrate
 * LAME encoder and stores it in a process-wide table under a fresh handle. Every other call looks
 * the handle up under the table's mutex and then works on the stream without the lock. The order
 * per stream is chunks, one flush (beDeinitStream), the info frame, close. After the flush, chunks
 * fail and a repeated flush yields 0 bytes.
 */
#include "mp3enc/Mp3Stream.h"

#include <lame/lame.h>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <mutex>

namespace {

struct LameStream {
    lame_global_flags* flags = nullptr;
    int inputChannels = 2;
    // Most 16-bit samples one beEncodeChunk takes, both channels counted; a 1152-sample frame in
    // stereo gives 2304.
    DWORD samplesPerChunk = 0;
    DWORD outputBufferSize = 0;
    // Set by a successful flush; it blocks further chunks and lets beInfoFrame run.
    bool flushed = false;

    ~LameStream()
    {
        if (flags)
            lame_close(flags);
    }
};

// Streams by handle: a handle that was never opened or is already closed is answered with
// BE_ERR_INVALID_HANDLE instead of touching freed memory.
struct StreamTable {
    std::mutex lock;
    std::map<HBE_STREAM, std::shared_ptr<LameStream>> streams;
    // Last handle handed out; the loop in beInitStream skips 0.
    HBE_STREAM lastHandle = 0;
};

StreamTable& table()
{
    static StreamTable instance;
    return instance;
}

std::shared_ptr<LameStream> find(HBE_STREAM handle)
{
    StreamTable& t = table();
    std::lock_guard guard(t.lock);
    auto it = t.streams.find(handle);
    // Returns a copy of the pointer, so the stream lives until the caller is done even if
    // beCloseStream erases it meanwhile.
    return it == t.streams.end() ? nullptr : it->second;
}

bool isMpegRate(DWORD rate)
{
    constexpr std::array<DWORD, 9> rates{8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000};
    return std::find(rates.begin(), rates.end(), rate) != rates.end();
}

// The bitrates an MPEG-1 stream (32 kHz and up) or an MPEG-2/2.5 stream can carry.
bool isBitrateOf(DWORD rate, WORD kbps)
{
    constexpr std::array<WORD, 14> mpeg1{32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
    constexpr std::array<WORD, 14> mpeg2{8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
    // Rates from 32000 up use the MPEG-1 table: 22050 Hz at 128 kbit/s passes, 22050 Hz at 320
    // fails.
    const auto& list = rate >= 32000 ? mpeg1 : mpeg2;
    return std::find(list.begin(), list.end(), kbps) != list.end();
}

MPEG_mode lameMode(BYTE mode)
{
    switch (mode) {
    case BE_MP3_MODE_JSTEREO: return JOINT_STEREO;
    case BE_MP3_MODE_DUALCHANNEL: return DUAL_CHANNEL;
    case BE_MP3_MODE_MONO: return MONO;
    default: return STEREO;
    }
}

BE_ERR lameFailure(int result)
{
    // LAME reports -1 when its output buffer is too small; any other negative value maps to a
    // general failure.
    return result == -1 ? BE_ERR_BUFFER_TOO_SMALL : BE_ERR_ENCODING_FAILED;
}

} // namespace

BE_ERR beInitStream(const BE_CONFIG* config, DWORD* samplesPerChunk, DWORD* outputBufferSize,
                    HBE_STREAM* stream)
{
    if (!config || !samplesPerChunk || !outputBufferSize || !stream)
        return BE_ERR_INVALID_FORMAT_PARAMETERS;
    if (config->dwConfig != BE_CONFIG_MP3)
        return BE_ERR_INVALID_FORMAT;
    const auto& mp3 = config->format.mp3;
    // An input rate of 0 means the stream's own rate; any other input rate must lie within 1000 to
    // 192000 Hz.
    if (!isMpegRate(mp3.dwSampleRate) || !isBitrateOf(mp3.dwSampleRate, mp3.wBitrate)
        || mp3.byMode > BE_MP3_MODE_MONO || mp3.byInputChannels > 2
        || (mp3.dwInputSampleRate != 0 && (mp3.dwInputSampleRate < 1000 || mp3.dwInputSampleRate > 192000)))
        return BE_ERR_INVALID_FORMAT_PARAMETERS;

    const DWORD inputRate = mp3.dwInputSampleRate ? mp3.dwInputSampleRate : mp3.dwSampleRate;
    const int inputChannels = mp3.byInputChannels ? mp3.byInputChannels : (mp3.byMode == BE_MP3_MODE_MONO ? 1 : 2);

    auto s = std::make_shared<LameStream>();
    s->flags = lame_init();
    // Returning drops `s`; on the failure below, the LameStream destructor closes the encoder.
    if (!s->flags)
        return BE_ERR_NO_MORE_HANDLES;
    s->inputChannels = inputChannels;
    lame_set_num_channels(s->flags, inputChannels);
    lame_set_in_samplerate(s->flags, static_cast<int>(inputRate));
    lame_set_out_samplerate(s->flags, static_cast<int>(mp3.dwSampleRate));
    lame_set_mode(s->flags, lameMode(mp3.byMode));
    lame_set_VBR(s->flags, vbr_off);
    lame_set_brate(s->flags, mp3.wBitrate);
    lame_set_extension(s->flags, mp3.bPrivate ? 1 : 0);
    lame_set_error_protection(s->flags, mp3.bCRC ? 1 : 0);
    lame_set_copyright(s->flags, mp3.bCopyright ? 1 : 0);
    lame_set_original(s->flags, mp3.bOriginal ? 1 : 0);
    // The info frame tells players the exact length (encoder delay and padding), which makes
    // ripped albums play without gaps. Tags are the ripper's business.
    lame_set_bWriteVbrTag(s->flags, 1);
    lame_set_write_id3tag_automatic(s->flags, 0);
    if (lame_init_params(s->flags) < 0)
        return BE_ERR_INVALID_FORMAT_PARAMETERS;

    const int frameSamples = lame_get_framesize(s->flags);
    // A chunk is one LAME frame per input channel, so each call hands LAME at most one frame.
    s->samplesPerChunk = static_cast<DWORD>(frameSamples * inputChannels);
    // LAME's own sizing rule (1.25 x samples + 7200), for the output samples one chunk can
    // become after resampling.
    const double growth = std::max(1.0, double(mp3.dwSampleRate) / double(inputRate));
    // Example: 44100 Hz input to a 48000 Hz stream with 1152-sample frames gives growth 1.088,
    // 1.25 × 1152 × 1.088 ≈ 1567, plus 7200 = 8767 bytes. When downsampling, growth stays 1.
    s->outputBufferSize = static_cast<DWORD>(1.25 * frameSamples * growth) + 7200;

    StreamTable& t = table();
    std::lock_guard guard(t.lock);
    do {
        ++t.lastHandle;
    } while (t.lastHandle == 0 || t.streams.count(t.lastHandle));
    t.streams[t.lastHandle] = s;
    *samplesPerChunk = s->samplesPerChunk;
    *outputBufferSize = s->outputBufferSize;
    *stream = t.lastHandle;
    return BE_ERR_SUCCESSFUL;
}

BE_ERR beEncodeChunk(HBE_STREAM stream, DWORD sampleCount, const short* samples, BYTE* output,
                     DWORD* outputBytes)
{
    auto s = find(stream);
    if (!s)
        return BE_ERR_INVALID_HANDLE;
    if (!output || !outputBytes || (sampleCount && !samples))
        return BE_ERR_INVALID_FORMAT_PARAMETERS;
    // Oversized input is refused rather than split, since the output buffer is sized for one
    // chunk.
    if (sampleCount > s->samplesPerChunk)
        return BE_ERR_BUFFER_TOO_SMALL;
    if (s->flushed)
        return BE_ERR_ENCODING_FAILED;
    // A trailing half of a stereo sample pair (a truncated file) cannot be encoded alone.
    const int frames = static_cast<int>(sampleCount) / s->inputChannels;
    short* pcm = const_cast<short*>(samples); // LAME copies the input; it never writes to it
    // Mono input passes the same buffer as both channel arguments.
    const int produced = s->inputChannels == 2
        ? lame_encode_buffer_interleaved(s->flags, pcm, frames, output, static_cast<int>(s->outputBufferSize))
        : lame_encode_buffer(s->flags, pcm, pcm, frames, output, static_cast<int>(s->outputBufferSize));
    if (produced < 0)
        return lameFailure(produced);
    *outputBytes = static_cast<DWORD>(produced);
    return BE_ERR_SUCCESSFUL;
}

BE_ERR beDeinitStream(HBE_STREAM stream, BYTE* output, DWORD* outputBytes)
{
    auto s = find(stream);
    if (!s)
        return BE_ERR_INVALID_HANDLE;
    if (!output || !outputBytes)
        return BE_ERR_INVALID_FORMAT_PARAMETERS;
    // A repeated flush reports 0 bytes instead of flushing LAME twice.
    if (s->flushed) {
        *outputBytes = 0;
        return BE_ERR_SUCCESSFUL;
    }
    const int produced = lame_encode_flush(s->flags, output, static_cast<int>(s->outputBufferSize));
    if (produced < 0)
        return lameFailure(produced);
    s->flushed = true;
    *outputBytes = static_cast<DWORD>(produced);
    return BE_ERR_SUCCESSFUL;
}

BE_ERR beInfoFrame(HBE_STREAM stream, BYTE* output, DWORD* frameBytes)
{
    auto s = find(stream);
    if (!s)
        return BE_ERR_INVALID_HANDLE;
    if (!output || !frameBytes)
        return BE_ERR_INVALID_FORMAT_PARAMETERS;
    if (!s->flushed)
        return BE_ERR_ENCODING_FAILED;
    // LAME reports the size it needs, which can exceed the buffer; that case is refused as too
    // small.
    const size_t size = lame_get_lametag_frame(s->flags, output, s->outputBufferSize);
    if (size > s->outputBufferSize)
        return BE_ERR_BUFFER_TOO_SMALL;
    *frameBytes = static_cast<DWORD>(size);
    return BE_ERR_SUCCESSFUL;
}

BE_ERR beCloseStream(HBE_STREAM stream)
{
    StreamTable& t = table();
    std::lock_guard guard(t.lock);
    // Erasing drops only the table's reference; the encoder closes when the last pointer from find
    // goes away.
    return t.streams.erase(stream) ? BE_ERR_SUCCESSFUL : BE_ERR_INVALID_HANDLE;
}
