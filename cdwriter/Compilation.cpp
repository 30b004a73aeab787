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

std::int64_t estimateIsoBlocks(const std::vector<IsoFileEntry>& files)
{
    if (files.empty())
        return 0;
    // System area and volume descriptors, then the directory records and path tables of the
    // three name trees (ISO 9660, Joliet, Rock Ridge) and the files' own blocks.
    std::int64_t blocks = 16 + 4;
    std::int64_t directoryBytes = 0;
    for (const IsoFileEntry& file : files) {
        blocks += (file.size + 2047) / 2048;
        directoryBytes += 256;
    }
    blocks += 3 * ((directoryBytes + 2047) / 2048 + 2) + 4;
    return blocks;
}

} // namespace cdwriter
