#pragma once

// The MP3 encoder calls the ripper makes: open a stream with a configuration record, encode
// chunks of 16-bit PCM, flush the final frames, close. Results are BE_ERR codes, 0 = success.

#include <cstdint>

using DWORD = std::uint32_t;
using WORD = std::uint16_t;
using BYTE = std::uint8_t;
using BOOL = std::int32_t;
using BE_ERR = std::uint32_t;
using HBE_STREAM = std::uint32_t;

inline constexpr BE_ERR BE_ERR_SUCCESSFUL = 0;
inline constexpr BE_ERR BE_ERR_INVALID_FORMAT = 1;            // unknown configuration kind
inline constexpr BE_ERR BE_ERR_INVALID_FORMAT_PARAMETERS = 2; // rate, bitrate or mode not possible
inline constexpr BE_ERR BE_ERR_NO_MORE_HANDLES = 3;           // the encoder could not be created
inline constexpr BE_ERR BE_ERR_INVALID_HANDLE = 4;            // not a stream opened here (or closed)
inline constexpr BE_ERR BE_ERR_BUFFER_TOO_SMALL = 5;          // more samples than a chunk holds
inline constexpr BE_ERR BE_ERR_ENCODING_FAILED = 6;           // the encoder reported an error

inline constexpr DWORD BE_CONFIG_MP3 = 0;

inline constexpr BYTE BE_MP3_MODE_STEREO = 0;
inline constexpr BYTE BE_MP3_MODE_JSTEREO = 1;
inline constexpr BYTE BE_MP3_MODE_DUALCHANNEL = 2;
inline constexpr BYTE BE_MP3_MODE_MONO = 3;

// The configuration record, meant to be zero-filled and then set. The MP3 stream gets
// dwSampleRate, byMode and wBitrate (kbit/s) and the four header flags.
//
// The PCM passed to beEncodeChunk is interleaved 16-bit little-endian samples. By default
// (both input fields 0) it has the stream's sample rate and one channel in mono mode, two
// otherwise. dwInputSampleRate / byInputChannels name another input format; the encoder then
// resamples and down- or up-mixes, so CD audio can become a 48000 Hz mono stream.
struct BE_CONFIG {
    DWORD dwConfig;
    union {
        struct {
            DWORD dwSampleRate;
            BYTE byMode;
            WORD wBitrate;
            BOOL bPrivate;
            BOOL bCRC;
            BOOL bCopyright;
            BOOL bOriginal;
            DWORD dwInputSampleRate;
            BYTE byInputChannels;
        } mp3;
    } format;
};

// Opens a stream. Out: the samples per chunk (16-bit samples, both channels counted) that
// beEncodeChunk takes at most, and the output buffer size every call needs.
BE_ERR beInitStream(const BE_CONFIG* config, DWORD* samplesPerChunk, DWORD* outputBufferSize,
                    HBE_STREAM* stream);

// Encodes `sampleCount` 16-bit samples (both channels counted, at most samplesPerChunk);
// `*outputBytes` receives the number of MP3 bytes placed in `output`.
BE_ERR beEncodeChunk(HBE_STREAM stream, DWORD sampleCount, const short* samples, BYTE* output,
                     DWORD* outputBytes);

// Flushes the final frames into `output`.
BE_ERR beDeinitStream(HBE_STREAM stream, BYTE* output, DWORD* outputBytes);

// The stream's info frame (Xing/LAME header: frame count, byte count, encoder delay and
// padding), valid after beDeinitStream. The stream's first frame is a placeholder of the same
// size; the caller writes these bytes over it, at the start of the file. `*frameBytes` is 0
// when the stream has none. `output` holds outputBufferSize bytes.
BE_ERR beInfoFrame(HBE_STREAM stream, BYTE* output, DWORD* frameBytes);

// Releases the stream; called in every ending.
BE_ERR beCloseStream(HBE_STREAM stream);
