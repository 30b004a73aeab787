/*
 * Builds a RipJob from the main window's current state. Format, folder, disc fields, settings and
 * drive handle are copied as they stand, and each top-level row of the track list becomes a RipRow
 * in list order, checked or not, with row k taking the start of the drive's track k.
 */
#include "ripper/RipEngineJob.h"

#include "ripper/TMainForm.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QTreeWidget>

#include <limits>

namespace ripper {

RipJob ripJobFromMainForm(const TMainForm& form)
{
    RipJob job;
    // WAV wins over Ogg if both are checked; with neither checked the job is MP3.
    job.format = form.wavcheck->isChecked() ? RipFormat::Wav
        : form.oggcheck->isChecked()        ? RipFormat::Ogg
                                            : RipFormat::Mp3;
    job.folder = form.spSkinEdit1->text();
    job.artist = form.edit_artist->text();
    job.album = form.edit_album->text();
    job.genre = form.edit_genre->text();
    job.createPlaylist = form.settings.createPlaylist;
    const RipperSettings& s = form.settings;
    job.mp3 = {s.sampleRate, s.bitRate, s.channel, s.copyright, s.crc, s.privateBit, s.original};
    job.drive = form.drive.handle();
    const int rows = form.ListView1->topLevelItemCount();
    for (int k = 0; k < rows; ++k) {
        const QTreeWidgetItem* item = form.ListView1->topLevelItem(k);
        RipRow row;
        row.caption = item->text(TMainForm::ColumnNo);
        row.name = item->text(TMainForm::ColumnSaveAs);
        // A frames cell that is not a number gives 0, since toUInt() returns 0 when it fails.
        row.frames = item->text(TMainForm::ColumnFrames).toUInt();
        // A row the TOC no longer lists (another disc was put in) names no audio: its read fails.
        row.start = k < form.drive.trackCount() ? form.drive.trackStart(k) : std::numeric_limits<std::uint32_t>::max();
        row.checked = item->checkState(TMainForm::ColumnNo) == Qt::Checked;
        job.rows.push_back(row);
    }
    return job;
}

} // namespace ripper
