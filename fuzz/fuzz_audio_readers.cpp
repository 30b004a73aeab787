// Audio files are outside input: every reader of decoders/ (each on its own, with the options
// its callers use, and the picking by contents) must refuse any bytes with a reason, or read
// them in bounded pieces of both sample types, seek and read again, never past a count.

#include "decoders/FfmpegReader.h"
#include "decoders/Mpg123Reader.h"
#include "decoders/OpenAudioReader.h"
#include "decoders/SndfileReader.h"
#include "decoders/VorbisReader.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

template <typename Sample> void readSome(decoders::AudioReader& in, std::int64_t piece, int pieces)
{
    const unsigned channels = in.channels();
    std::vector<Sample> buffer(std::size_t(piece + 1) * channels, Sample(3));
    for (int i = 0; i < pieces; ++i) {
        const std::int64_t got = in.read(buffer.data(), piece);
        if (got > piece)
            abort();
        for (unsigned c = 0; c < channels; ++c)
            if (buffer[std::size_t(piece) * channels + c] != Sample(3))
                abort(); // written past the count
        if (got <= 0)
            break;
    }
}

void exercise(std::unique_ptr<decoders::AudioReader> in, const std::string& why)
{
    if (!in) {
        if (why.empty())
            abort(); // a refusal always says why
        return;
    }
    if (in->channels() < 1 || in->sampleRate() < 1)
        abort();
    readSome<std::int16_t>(*in, 1000, 16);
    readSome<float>(*in, 777, 16);
    const std::int64_t length = in->lengthFrames();
    if (in->seek(length > 0 ? length / 2 : 0))
        readSome<std::int16_t>(*in, 4096, 2);
    if (length > 0 && in->seek(length - 1))
        readSome<float>(*in, 5, 2);
}

} // namespace

// libvorbisfile 1.3.7 loses a few bytes of its serial number list when an open fails on a
// broken chain (a bare ov_fopen() and nothing else shows it); that is the library's, not a
// fault of the readers, and would stop every run at the first broken Ogg page.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libvorbisfile.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The readers open files by name, as their callers do.
    static const std::string path = "/tmp/fuzz_audio_readers_" + std::to_string(getpid());
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    std::string why;
    exercise(decoders::SndfileReader::open(path, why), why);
    why.clear();
    exercise(decoders::Mpg123Reader::open(path, why), why);
    why.clear();
    decoders::Mpg123Options strict;
    strict.strict = strict.layer3Only = true;
    exercise(decoders::Mpg123Reader::open(path, why, strict), why);
    why.clear();
    exercise(decoders::VorbisReader::open(path, why), why);
    why.clear();
    exercise(decoders::FfmpegReader::open(path, why), why);
    why.clear();
    exercise(decoders::FfmpegReader::open(path, why, {"asf", true}), why);
    why.clear();
    exercise(decoders::openAudioReader(path, why), why);
    return 0;
}
