// Any file a user opens with the flac plug-in: opened, decoded to the end, and sought.
#include "plugins/in_flac/FlacDecoder.h"

#include <cstdio>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size)
{
    // The decoder opens files by path, as the plug-in does.
    char path[] = "/tmp/fuzz_flac-XXXXXX";
    const int fd = ::mkstemp(path);
    if (fd < 0)
        return 0;
    const bool written = ::write(fd, data, size) == static_cast<ssize_t>(size);
    ::close(fd);
    if (written) {
        FlacDecoder decoder;
        if (decoder.open(path)) {
            std::vector<std::int16_t> block;
            for (int blocks = 0; blocks < 4096 && decoder.read(block); ++blocks) {
            }
            const auto format = decoder.format();
            if (decoder.seek(format.totalFrames > 0 ? format.totalFrames / 2 : 0))
                decoder.read(block);
        }
    }
    ::unlink(path);
    return 0;
}
