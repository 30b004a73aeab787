#pragma once

// StreamInfoReader: what the player shows of a file before it plays, read by the file
// information readers (WAV, MPEG audio, Ogg Vorbis, WMA) chosen by the file's extension. No
// sound library and no plug-in is involved; the engine adds what the plug-ins say.
//
// read() answers which library family can play the file (None when no reader takes it) and
// fills `info`: always FileName; for a file a reader takes, its size, rate, bit rate, duration
// (ms, rounded), channels and tag texts. A damaged or missing file is None with only
// FileName set.
// Threads: one reader per thread (the readers are reused between files).
//
//   StreamInfoReader reader;
//   TStreamInfo info;
//   if (reader.read(path, info) == StreamInfoReader::Family::Wma) ...

#include "player/PlayerTypes.h"

#include "audioinfo/TMPEGaudio.h"
#include "audioinfo/TOggVorbis.h"
#include "audioinfo/TWAVfile.h"
#include "audioinfo/TWMAfile.h"

#include <QString>

class StreamInfoReader {
public:
    // Library: the sound library's streams play it; Wma: its WMA add-on does.
    enum class Family { None, Library, Wma };

    Family read(const QString& path, TStreamInfo& info);

private:
    bool readWav(const QString& path, TStreamInfo& info);
    bool readMpeg(const QString& path, TStreamInfo& info);
    template <typename Reader>
    bool readTagged(Reader& reader, const QString& path, TStreamInfo& info);

    TMPEGaudio m_mpeg;
    TOggVorbis m_ogg;
    TWMAfile m_wma;
    TWAVfile m_wav;
};
