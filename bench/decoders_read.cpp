// Reads a sound file to its end through decoders::openAudioReader, in 16-bit or float samples,
// and prints the frames read (the benchmark times the whole run).
//   bench_decoders_read FILE [--float]

#include "decoders/OpenAudioReader.h"

#include <cstdio>
#include <cstring>
#include <vector>

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    std::string why;
    auto in = decoders::openAudioReader(argv[1], why);
    if (!in) {
        std::fprintf(stderr, "%s\n", why.c_str());
        return 1;
    }
    const bool asFloat = argc > 2 && std::strcmp(argv[2], "--float") == 0;
    constexpr std::int64_t piece = 4096;
    std::vector<std::int16_t> shorts(std::size_t(piece) * in->channels());
    std::vector<float> floats(std::size_t(piece) * in->channels());
    std::int64_t total = 0, got = 0;
    while ((got = asFloat ? in->read(floats.data(), piece) : in->read(shorts.data(), piece)) > 0)
        total += got;
    std::printf("%lld\n", static_cast<long long>(total));
    return got < 0 ? 1 : 0;
}
