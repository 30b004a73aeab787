#pragma once

// DiscSession: the ripper's state without widgets. The drive state, the track rows of the disc
// in the selected drive, the disc fields (artist, album, genre), the output folder, the
// format, and the settings. The main window shows and edits it; the rip job and the command
// line's --toc and --rip are made from it on a plain QCoreApplication.
//
// - Every call runs on the thread that owns the session (the user-interface thread, or the
//   command's main thread) and returns at once but readDisc() (reads the TOC).
// - Names follow the window's rules: "Track-NN" plus the format's extension; a format change
//   replaces the last three characters of every name; CDDB names are sanitised titles.
//
//   ripper::DiscSession session;
//   session.drive.enumerate();
//   if (session.readDisc()) { session.applyCddb(ripper::lookUpDisc(session.drive.toc(), session.settings)); }
//   session.checkAll(true);
//   ripper::RipJob job = session.ripJob();

#include "ripper/DiscLookup.h"
#include "ripper/DriveState.h"
#include "ripper/RipJob.h"
#include "ripper/RipperSettings.h"

#include <QString>
#include <vector>

namespace ripper {

// One row of the track list.
struct TrackRow {
    QString number; // the caption, "03"
    QString saveAs; // the output file name: Track-03.mp3
    QString length; // minutes:seconds,frames
    QString size; // raw audio size in MiB
    std::uint32_t frames = 0;
    bool checked = false;
};

class DiscSession {
public:
    RipperSettings settings;
    DriveState drive;

    std::vector<TrackRow> rows;
    QString artist, album, genre;
    QString folder; // the output folder text
    RipFormat format = RipFormat::Mp3;

    // Artist, album and genre back to "Unknown ..." (before a new disc is read).
    void resetDiscFields();
    // The output folder derived from the rip_folder setting, the artist and the album.
    void setFolderByArtist();
    // Resets the disc fields and reads the rows of the disc in the selected drive; false (no
    // rows) when there is no readable disc.
    bool readDisc();

    // ".mp3", ".wav" or ".ogg": the extension new rows get.
    QString formatExtension() const;
    // Changes the format; the names change their last three characters for "mp3", "wav" or
    // "Ogg" (names the user edited keep their stem).
    void setFormat(RipFormat newFormat);

    // Fills the disc fields and the folder from a lookup's answer and names the rows after its
    // track titles. `lookedUpToc` is the TOC the answer is about.
    void applyCddb(const DiscAnswer& answer, const CDToc& lookedUpToc);
    // The texts of a lookup that found nothing: the disc fields reset, the folder derived anew.
    void applyNoRecord();

    // Rename: row `row` becomes the sanitised `name` plus the format's extension (a row that is
    // gone is left alone). Batch rename: every row, checked or not, the sanitised `stem` plus its
    // number from 1 in list order plus the extension.
    void renameRow(int row, const QString& name);
    void renameAllRows(const QString& stem);

    bool anyChecked() const;
    // The rip of the rows as they are: row k with TOC entry k of the drive state.
    RipJob ripJob() const;
};

} // namespace ripper
