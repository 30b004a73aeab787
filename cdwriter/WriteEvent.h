#pragma once

// WriteEvent: one notice of a write or erase run, as the write job reports it to the control.
// The control turns each into the signal of the same name (OnTrackWriteStart, ...), so the job
// needs to know nothing of the control, and a test can read a run as a list of values.
//
// A plain value; any thread may make or copy one. The three ending kinds (WritingComplete,
// WritingCancelled, WriteError; an erase: EraseComplete, WriteError) carry in `extended` the
// detail the control keeps for GetExtendedError.
//
//   emit writeEvent(WriteEvent::trackWriteStatus(2, 750, 80));

#include "cdwriter/WriteCodes.h"

#include <QString>

namespace cdwriter {

struct WriteEvent {
    enum Kind {
        PreparingToWrite,
        CachingTrack,        // track, blocks to cache
        CachingTrackStatus,  // blocks cached
        TrackWriteStart,     // track, blocks to write
        TrackWriteStatus,    // track, blocks written, device buffer used
        ClosingTrack,        // track
        ClosingDisc,
        TrackFileError,      // code (FileErrorCode), fileName
        WriteError,          // code (WriteErrorCode), deviceError (DeviceErrorCode), extended
        WritingComplete,
        WritingCancelled,
        ErasingDisc,
        EraseComplete,
    };

    Kind kind = PreparingToWrite;
    int track = 0;
    int blocks = 0;          // to cache, cached, to write or written, as the kind says
    int bufferUsed = 0;
    int code = 0;
    int deviceError = 0;
    QString fileName;
    QString extended;

    bool endsRun() const
    {
        return kind == WriteError || kind == WritingComplete || kind == WritingCancelled || kind == EraseComplete;
    }

    static WriteEvent of(Kind kind)
    {
        WriteEvent e;
        e.kind = kind;
        return e;
    }
    static WriteEvent withTrack(Kind kind, int track, int blocks = 0)
    {
        WriteEvent e = of(kind);
        e.track = track;
        e.blocks = blocks;
        return e;
    }
    static WriteEvent cachingTrack(int track, int blocksToCache) { return withTrack(CachingTrack, track, blocksToCache); }
    static WriteEvent cachingTrackStatus(int blocksCached) { return withTrack(CachingTrackStatus, 0, blocksCached); }
    static WriteEvent trackWriteStart(int track, int blocksToWrite) { return withTrack(TrackWriteStart, track, blocksToWrite); }
    static WriteEvent trackWriteStatus(int track, int blocksWritten, int bufferUsed)
    {
        WriteEvent e = withTrack(TrackWriteStatus, track, blocksWritten);
        e.bufferUsed = bufferUsed;
        return e;
    }
    static WriteEvent closingTrack(int track) { return withTrack(ClosingTrack, track); }
    static WriteEvent trackFileError(int code, QString fileName)
    {
        WriteEvent e = of(TrackFileError);
        e.code = code;
        e.fileName = std::move(fileName);
        return e;
    }
    static WriteEvent writeError(int code, int deviceError, QString extended)
    {
        WriteEvent e = of(WriteError);
        e.code = code;
        e.deviceError = deviceError;
        e.extended = std::move(extended);
        return e;
    }
    static WriteEvent ending(Kind kind, QString extended)
    {
        WriteEvent e = of(kind);
        e.extended = std::move(extended);
        return e;
    }
};

} // namespace cdwriter
