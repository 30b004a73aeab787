#include "cdwriter/Compilation.h"

#include "cdwriter/CdAudioStream.h"
#include "cdwriter/Mp3Input.h"
#include "cdwriter/TCDWriterXP.h"

namespace cdwriter {

bool measureAudioTrack(const QString& path, AudioTrackEntry* entry, QString* error)
{
    std::unique_ptr<PcmInput> input = openPcmInput(path, error);
    if (!input)
        return false;
    entry->path = path;
    entry->format = dynamic_cast<Mp3Input*>(input.get()) ? TrackFormatMp3 : TrackFormatWav;
    entry->frames = CdAudioStream::convertedFrames(*input);
    entry->blocks = int((entry->frames + kCdFramesPerBlock - 1) / kCdFramesPerBlock);
    entry->title = input->title();
    entry->performer = input->performer();
    return entry->frames > 0;
}

} // namespace cdwriter
