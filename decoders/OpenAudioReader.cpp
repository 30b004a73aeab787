/*
 * Picks a decoder from the file's first bytes and tries the allowed readers in a fixed order,
 * returning the first that opens. Each failed open writes its reason into `error`, so a null
 * result carries the last reader's text.
 */
#include "decoders/OpenAudioReader.h"

#include "decoders/FfmpegReader.h"
#include "decoders/FileHead.h"
#include "decoders/Mpg123Reader.h"
#include "decoders/SndfileReader.h"
#include "decoders/VorbisReader.h"

namespace decoders {

std::unique_ptr<AudioReader> openAudioReader(const std::string& path, std::string& error, unsigned allowed)
{
    if (!isReadableRegularFile(path)) {
        error = path + " is not a readable file";
        return nullptr;
    }
    const FileHead head = FileHead::of(path);
    const bool mpegFirst = head.startsLikeMpeg();
    // Set before any attempt, so a null result still has a reason when `allowed` excludes every
    // reader that would be tried.
    error = path + " is not an audio file that can be read";
    if (mpegFirst && (allowed & kMpegReader))
        if (auto reader = Mpg123Reader::open(path, error))
            return reader;
    // Containers with a clear signature next; MPEG audio has none and goes after them.
    if (allowed & kPcmReader)
        if (auto reader = SndfileReader::open(path, error))
            return reader;
    if (allowed & kVorbisReader)
        if (auto reader = VorbisReader::open(path, error))
            return reader;
    // Runs only when the first MPEG attempt did not, and skips files that FileHead marks as
    // another container.
    if (!mpegFirst && !head.isOtherContainer() && (allowed & kMpegReader))
        if (auto reader = Mpg123Reader::open(path, error))
            return reader;
    if (allowed & kFfmpegReader)
        if (auto reader = FfmpegReader::open(path, error))
            return reader;
    return nullptr;
}

} // namespace decoders
