#pragma once

// WriteGauges: what a write run looks like to the user. Fed the recording control's events in
// the order they arrive, it keeps the track gauge, the total gauge and the status line, and
// tells after each event which of the three changed. The burn window, the burner's --burn and
// the ripper's Clone CD wizard all show a run through it, so they agree on every figure.
//
// Styles:
// - AudioCd, DataCd (the burner): track % = blocks written × 100 div blocks to write; total % =
//   ((track - 1) × 100 + track %) div the number of audio tracks; both within 0..100. The
//   status names the track ("Writing Track 07....") for an audio CD and the files ("Writing
//   Files....") for a data CD. A track of no blocks counts as written (and cached) at once.
// - CloneCd (the wizard's second half): track % rounded to the nearest; total % = round((track
//   - 1 + track % / 100) / tracks × 100) div 2 + 50, so writing fills the upper half of the
//   gauge the reading filled to 50; the status changes only when the disc is closed and when
//   the run is cancelled, and the track gauge only while a track is written.
//
// A pure value: no control, no widgets, any thread; one object per run.
//
//   cdwriter::WriteGauges gauges(cdwriter::WriteGauges::AudioCd, writer.GetAudioTrackCount());
//   const unsigned shown = gauges.trackWriteStatus(7, 300);
//   if (shown & cdwriter::WriteGauges::Status) status->setText(gauges.status());  // "Writing Track 07...."

#include "cdwriter/WriteEvent.h"

#include <QString>

namespace cdwriter {

class WriteGauges {
public:
    enum Style { AudioCd, DataCd, CloneCd };
    // What an event changed; several may be or-ed together.
    enum Shown : unsigned { Nothing = 0, Status = 1, TrackGauge = 2, TotalGauge = 4 };

    // `trackCount`: the audio tracks of the run (GetAudioTrackCount); below 1 counts as 1.
    // CloneCd starts with the total gauge at 50, the others at 0; the status starts empty.
    explicit WriteGauges(Style style = AudioCd, int trackCount = 1);

    Style style() const { return m_style; }
    int trackPercent() const { return m_trackPercent; }
    int totalPercent() const { return m_totalPercent; }
    const QString& status() const { return m_status; }

    // One method per event of the control; each answers what it changed.
    unsigned preparingToWrite();
    unsigned cachingTrack(int track, int blocksToCache);
    unsigned cachingTrackStatus(int blocksCached);
    unsigned trackWriteStart(int track, int blocksToWrite);
    unsigned trackWriteStatus(int track, int blocksWritten);
    unsigned closingTrack(int track);
    unsigned closingDisc();
    unsigned writeError();
    unsigned writingComplete();
    unsigned writingCancelled();
    // Any event by value; those that are no part of a write's progress (file errors, erase
    // events, the read buffer) change nothing.
    unsigned apply(const WriteEvent& event);

private:
    unsigned setStatus(const QString& text);

    Style m_style;
    int m_trackCount;
    int m_cachingTrack = 0;
    int m_blocksToCache = 0;
    int m_blocksToWrite = 0;
    int m_trackPercent = 0;
    int m_totalPercent = 0;
    QString m_status;
};

} // namespace cdwriter
