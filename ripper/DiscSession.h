#pragma once

// DiscSession: the ripper's state without widgets. The drive state, the track rows of the disc
// in the selected drive, the disc fields (artist, album, genre), the output folder, the
// format, and the settings. The main window shows and edits it; the rip job and the command
// line's --toc and --rip are made from it on a plain QCoreApplication.
//
// - Every call runs on the thread that owns the session (the user-interface thread, or the
//   command's main thread) and returns at once but readDisc() (reads the TOC).
// - Names follow the window's rules: "Track-NN" plus the format's extension; a format change
//   replaces the last three characters of every name; CDDB names are sanitised titles, after
//   the two-digit track number ("01 - Title") with the trackNumberPrefix setting on.
// - Tags: a row that still carries the name its CDDB title gave it is tagged with that title
//   as the entry spells it (Mr. Jones & Co for Mr- Jones - Co.mp3); a row the user renamed,
//   with its name. The entry's year and genre (DYEAR, DGENRE) go into the tags as well, the
//   genre as long as the genre field still holds what the lookup put there.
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
#include <optional>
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
    bool data = false; // a data track: never checked, never ripped
};

// What the last lookup told about the disc in the list, kept beside the rows: the window
// rebuilds the rows from its list, so nothing of this can live in them. Entry k belongs to
// row k.
struct DiscEntryTexts {
    std::vector<QString> titles; // the track titles as the entry spells them
    QString year; // DYEAR; empty when the entry gives none
    QString genre; // DGENRE; empty when the entry gives none
    QString category; // what the lookup put into the genre field
    // MusicBrainz identifiers when a MusicBrainz release named the disc.
    QString albumId, albumArtistId;
    std::vector<DiscAnswer::TrackIds> trackIds;
    CoverPicture cover; // the release's front cover; none without one
};

class DiscSession {
public:
    RipperSettings settings;
    // The settings file holds no ripper settings yet (RipperSettings::isNewInstallation): the
    // choices a new installation makes by default apply.
    bool newInstallation = false;
    DriveState drive;

    std::vector<TrackRow> rows;
    QString artist, album, genre;
    QString folder; // the output folder text
    // The user typed or picked a folder of their own: editing artist or album leaves it alone.
    // A new disc gives the folder back to the disc.
    bool folderChosen = false;
    RipFormat format = RipFormat::Mp3;
    // The answer of the lookup that named the rows; none after a disc read or a lookup that
    // found nothing.
    std::optional<DiscEntryTexts> entry;

    // Artist, album and genre back to "Unknown ..." (before a new disc is read).
    void resetDiscFields();
    // The output folder derived from the rip_folder setting, the artist and the album.
    void setFolderByArtist();
    // Resets the disc fields and reads the rows of the disc in the selected drive; false (no
    // rows) when there is no readable disc. A disc read gets its own folder (setFolderByArtist),
    // so its tracks never land in the previous disc's folder.
    bool readDisc();
    // Artist or album edited by the user: the folder follows them unless folderChosen.
    void discFieldEdited();

    // ".mp3", ".wav", ".ogg" or ".flac": the extension new rows get.
    QString formatExtension() const;
    // Changes the format; the names change their last three characters for "mp3", "wav" or
    // "Ogg", or "flac" (a name ending in ".flac" loses all four); names the user edited keep
    // their stem.
    void setFormat(RipFormat newFormat);

    // Fills the disc fields and the folder from a lookup's answer and names the rows after its
    // track titles. `lookedUpToc` is the TOC the answer is about.
    void applyCddb(const DiscAnswer& answer, const CDToc& lookedUpToc);
    // The texts of a lookup that found nothing: the disc fields reset, the folder derived anew.
    void applyNoRecord();

    // The trackNumberPrefix setting changed: rows that still carry a name the lookup gave them
    // take its form under the setting (their extension kept); Track-NN rows and names the user
    // typed stay as they are.
    void applyTrackNumberPrefix();

    // Rename: row `row` becomes the sanitised `name` plus the format's extension (a row that is
    // gone is left alone). Batch rename: every row, checked or not, the sanitised `stem` plus its
    // number from 1 in list order plus the extension; with ten rows or more the numbers have two
    // digits, so the names sort in track order.
    void renameRow(int row, const QString& name);
    void renameAllRows(const QString& stem);

    // The name (without extension) the lookup gives row `row`: the sanitised title, after the
    // track number ("01 - Title") when `numbered`; empty without a lookup.
    QString cddbName(int row, bool numbered) const;
    // Whether row `row` still carries a name the lookup gave it, with the number or without.
    bool carriesCddbName(int row) const;
    // The title the tags of row `row` carry: the entry's title while the row carries its CDDB
    // name, otherwise the row's name without its extension.
    QString tagTitle(int row) const;
    // The genre the tags carry: the entry's DGENRE while the genre field is the lookup's,
    // otherwise the genre field.
    QString tagGenre() const;

    bool anyChecked() const;
    // The rip of the rows as they are: row k with TOC entry k of the drive state.
    RipJob ripJob() const;
};

} // namespace ripper
