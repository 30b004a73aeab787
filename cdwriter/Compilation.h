#pragma once

// The two lists the control holds: the audio tracks (measured when inserted, so sizes are
// known without decoding again) and the files of the data disc. Plain data, owned by the
// control on the user-interface thread; a run gets its own copy.

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <vector>

namespace cdwriter {

struct AudioTrackEntry {
    QString path;
    int format = 0;             // TrackFormat
    std::int64_t frames = 0;    // converted length in CD frames (588 to a block)
    int blocks = 0;             // frames rounded up to whole blocks
    QString title;
    QString performer;
    std::int64_t inputFrames = 0;  // length at the file's own rate
    std::int64_t fileSize = 0;     // the file as measured, to notice a change before a run
    QDateTime modified;
};

struct IsoFileEntry {
    QString name;               // name on the disc, in the root folder
    QString sourcePath;
    std::int64_t size = 0;
    QDateTime modified;
};

// Measures `path` as an audio track. False, with the reason in `error`, when the control
// cannot write it. The title is the file's tag, else its name without folder and extension,
// so every track of a disc carries a title; the performer is the tag's or none.
bool measureAudioTrack(const QString& path, AudioTrackEntry* entry, QString* error);

// The performer of a whole disc of `tracks`: the one every track that names one shares,
// "Various Artists" when they differ, empty when none names one.
QString discPerformerOf(const std::vector<AudioTrackEntry>& tracks);

} // namespace cdwriter
