#pragma once

// AudioReader: the sound of one audio file, decoded by the library made for its format, as
// interleaved frames at the file's own rate and channel count. One implementation per library:
// SndfileReader (WAV, AIFF, AU, FLAC and the other PCM containers of libsndfile), Mpg123Reader
// (MPEG audio), VorbisReader (Ogg Vorbis, chained files too), FfmpegReader (WMA and whatever
// else FFmpeg opens). openAudioReader() picks one by the file's contents.
//
// - A reader that exists is open: the readers' open() functions return null, with a text for
//   the user, for anything they cannot decode. No call throws.
// - read() fills at most `frames` frames of the caller's buffer and returns how many it wrote:
//   0 at the end, -1 on a failure (errorText() says which). Frames decoded before a failure may
//   come first, from the call that met it; the next call then answers -1.
// - Both sample types can be read from any reader. 16-bit samples are what the library gives
//   for formats it decodes to 16 bits (CD audio passes through bit for bit); anything wider
//   is rounded and clipped by the one conversion of SampleConversion.h. Floats are full scale
//   at +-1.0 (a 16-bit sample s reads as s / 32768).
// - seek() lands on the exact frame (a later read starts there; FFmpeg's codecs with priming,
//   such as AAC, land close, see FfmpegReader.h), or answers false.
// - lengthFrames() is exact once known (-1 when the file does not tell).
// - A reader is used by one thread at a time; it may move between threads between calls.
// - Nothing here uses Qt: the sound library links it into libbass.so.
//
//   std::string why;
//   auto in = decoders::openAudioReader("/music/a.flac", why);
//   if (!in) return fail(why);
//   std::vector<float> pcm(4096 * in->channels());
//   while (std::int64_t n = in->read(pcm.data(), 4096)) { if (n < 0) return fail(in->errorText()); use(pcm, n); }

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace decoders {

enum class ReaderKind { Pcm, Mpeg, Vorbis, Ffmpeg };

// What the file holds, as stored.
struct StoredFormat {
    int bitsPerSample = 0; // 8, 16, 24, 32 or 64 for PCM; 0 for compressed formats
    bool floatSamples = false; // stored as floating point
    bool littleEndianPcm16 = false; // 16-bit little-endian integers: CD audio as it is
    int mpegLayer = 0; // 1, 2 or 3 for MPEG audio
    std::int64_t declaredFrames = -1; // the length the header announces, -1 when it announces none
};

// Text tags as the file holds them: "title" and "artist" for the PCM and MPEG readers, the
// container's own names for FFmpeg's. Values are UTF-8.
using Tags = std::vector<std::pair<std::string, std::string>>;

class AudioReader {
public:
    virtual ~AudioReader() = default;
    AudioReader(const AudioReader&) = delete;
    AudioReader& operator=(const AudioReader&) = delete;

    ReaderKind kind() const { return m_kind; }
    unsigned channels() const { return m_channels; }
    unsigned sampleRate() const { return m_rate; }
    std::int64_t lengthFrames() const { return m_length; }
    const StoredFormat& storedFormat() const { return m_stored; }
    const Tags& tags() const { return m_tags; }
    const std::string& errorText() const { return m_error; }
    // The value of the first tag named `name` (ASCII, any case), empty when there is none.
    std::string tag(const std::string& name) const;

    virtual std::int64_t read(std::int16_t* interleaved, std::int64_t frames) = 0;
    virtual std::int64_t read(float* interleaved, std::int64_t frames) = 0;
    virtual bool seek(std::int64_t frame) = 0;

protected:
    explicit AudioReader(ReaderKind kind) : m_kind(kind) {}

    ReaderKind m_kind;
    unsigned m_channels = 0;
    unsigned m_rate = 0;
    std::int64_t m_length = -1;
    StoredFormat m_stored;
    Tags m_tags;
    std::string m_error;
};

} // namespace decoders
