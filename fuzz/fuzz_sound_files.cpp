// Sound files a user opens in the player: the stream and music openers of the sound library
// (WAV and the other PCM files, Ogg Vorbis, MP3, tracker music) on the same bytes, decoded a
// while, seeked to the middle and decoded again, as playback would. WMA is read by the FFmpeg
// reader, which fuzz_audio_readers covers.

#include "sound/FileDecoders.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

template <class D> void play(D& decoder)
{
    std::vector<std::int16_t> buffer(1024 * 8);
    const std::size_t frames = buffer.size() / decoder.channels();
    for (int block = 0; block < 32 && decoder.read(buffer.data(), frames) > 0; ++block) {
    }
    const std::int64_t length = decoder.lengthFrames();
    if (decoder.seek(length > 0 ? length / 2 : 0))
        decoder.read(buffer.data(), frames);
}

} // namespace

// libvorbisfile 1.3.7 loses a few bytes when an open fails on a broken chain (see
// fuzz_audio_readers.cpp): the library's leak, not the sound library's.
extern "C" const char* __lsan_default_suppressions() { return "leak:libvorbisfile.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The decoders read files by name, as the library does.
    static const std::string path = "/tmp/fuzz_sound_files_" + std::to_string(getpid());
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    int error = 0;
    if (auto d = sound::openStreamDecoder(path, error))
        play(*d);
    if (auto m = sound::openMusicDecoder(path, 44100, error))
        play(*m);
    return 0;
}
