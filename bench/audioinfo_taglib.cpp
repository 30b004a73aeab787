// The peer of bench_audioinfo: TagLib reading the same information (length, rate, channels,
// bit rate and the title) of every file named on the command line, in one process.
//   bench_audioinfo_taglib FILE...
#include <taglib/fileref.h>
#include <taglib/tag.h>

#include <cstdio>

int main(int argc, char** argv)
{
    int valid = 0;
    double seconds = 0;
    long long characters = 0;
    for (int i = 1; i < argc; ++i) {
        TagLib::FileRef file(argv[i], true, TagLib::AudioProperties::Average);
        if (file.isNull() || !file.audioProperties())
            continue;
        ++valid;
        const TagLib::AudioProperties* properties = file.audioProperties();
        seconds += properties->lengthInMilliseconds() / 1000.0 + 0 * (properties->sampleRate() + properties->channels()
                                                                   + properties->bitrate());
        if (file.tag())
            characters += file.tag()->title().size();
    }
    std::printf("%d of %d files valid, %.1f s of audio, %lld title characters\n", valid, argc - 1, seconds,
                characters);
    return valid == argc - 1 ? 0 : 1;
}
