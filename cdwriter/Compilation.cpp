/*
 * Measures an audio file into an AudioTrackEntry, which stores its CD-rate length, its block
 * count, its file size and modification time, and its tags. It also picks one performer for a
 * whole disc.
 */
#include "cdwriter/Compilation.h"

#include "cdwriter/CdAudioStream.h"
#include "cdwriter/WriteCodes.h"

#include <QFileInfo>

namespace cdwriter {

bool measureAudioTrack(const QString& path, AudioTrackEntry* entry, QString* error)
{
    std::unique_ptr<PcmInput> input = openPcmInput(path, error);
    if (!input)
        return false;
    if (!CdAudioStream::accepts(*input)) {
        if (error)
            *error = QStringLiteral("%1 has a sample rate or a length no CD can take").arg(path);
        return false;
    }
    const QFileInfo info(path);
    entry->path = path;
    entry->fileSize = info.size();
    entry->modified = info.lastModified();
    entry->format = input->isMp3() ? TrackFormatMp3 : TrackFormatWav;
    entry->frames = CdAudioStream::convertedFrames(*input);
    entry->inputFrames = input->frames();
    // For example, 1,000 frames become (1,000 + 587) / 588 = 2 blocks.
    entry->blocks = int((entry->frames + kCdFramesPerBlock - 1) / kCdFramesPerBlock);
    entry->title = input->title().isEmpty() ? info.completeBaseName() : input->title();
    entry->performer = input->performer();
    return entry->frames > 0;
}

QString discPerformerOf(const std::vector<AudioTrackEntry>& tracks)
{
    QString shared;
    // Tracks without a performer are skipped. The first name found is kept, and a second,
    // different name returns "Various Artists" at once.
    for (const AudioTrackEntry& track : tracks) {
        if (track.performer.isEmpty())
            continue;
        if (shared.isEmpty())
            shared = track.performer;
        else if (track.performer != shared)
            return QStringLiteral("Various Artists");
    }
    return shared;
}

} // namespace cdwriter
