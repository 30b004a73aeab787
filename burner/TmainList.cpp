// The compilation list: adding files, rebuilding the rows from the control, the usage line,
// Remove, the moves and the disc kind.
#include "burner/CompilationListView.h"
#include "burner/CompilationTexts.h"
#include "burner/ShellFolderPane.h"
#include "burner/Tmain.h"
#include "cdwriter/TCDWriterXP.h"
#include "desktop/DesktopServices.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QRadioButton>
#include <QTreeWidget>
#include <algorithm>

namespace {

// True when the extension after the last dot is mp3 in any letter case, so "a.MP3" counts and
// "a.mp3.wav" does not.
bool isMp3(const QString& path)
{
    return QFileInfo(path).suffix().toLower() == QLatin1String("mp3");
}

} // namespace

// The disc kind is read from the Audio CD radio button, and any other state is treated as the MP3
// CD view.
bool Tmain::isAudioCd() const
{
    return audiocd_radio->isChecked();
}

// The modified flag is the Save command's enabled state, so setModified(true) both marks a change
// and turns Save on.
bool Tmain::isModified() const
{
    return actSave->isEnabled();
}

void Tmain::setModified(bool modified)
{
    actSave->setEnabled(modified);
}

int Tmain::rowCount() const
{
    return lvwAudioTracks->topLevelItemCount();
}

// Only the first selected item counts.
int Tmain::selectedRow() const
{
    const QList<QTreeWidgetItem*> selected = lvwAudioTracks->selectedItems();
    return selected.isEmpty() ? -1 : lvwAudioTracks->indexOfTopLevelItem(selected.first());
}

QString Tmain::selectedPath() const
{
    const int row = selectedRow();
    return row >= 0 ? rowText(row, ColumnFileName) : QString();
}

// An out-of-range row gives an empty text, because topLevelItem returns null for it.
QString Tmain::rowText(int row, Column column) const
{
    const QTreeWidgetItem* item = lvwAudioTracks->topLevelItem(row);
    return item ? item->text(column) : QString();
}

// The selection is cleared first, so -1 or any other missing row leaves nothing selected.
void Tmain::selectRow(int row)
{
    lvwAudioTracks->clearSelection();
    QTreeWidgetItem* item = lvwAudioTracks->topLevelItem(row);
    if (!item)
        return;
    item->setSelected(true);
    lvwAudioTracks->setCurrentItem(item);
    lvwAudioTracks->scrollToItem(item);
}

// The control's capacity is used when it is positive; zero or a negative value falls back to
// burner::defaultCapacityBlocks.
std::int64_t Tmain::discCapacity() const
{
    const int capacity = CDWriterXP1.GetDiscCapacity(0);
    return capacity > 0 ? capacity : burner::defaultCapacityBlocks;
}

// The filter offers WAV and MP3 for an audio CD and only MP3 for an MP3 CD. A cancelled dialog
// returns no names and changes nothing.
void Tmain::cmd_add_trackClick()
{
    const QString filter = isAudioCd() ? QStringLiteral("Audio Files (*.mp3 *.wav *.wave *.MP3 *.WAV *.WAVE)")
                                       : QStringLiteral("MP3 Files (*.mp3 *.MP3)");
    const QStringList chosen =
        desktop::services().openFileNames(QStringLiteral("Add Audio Files"), folderPane->folder(), filter);
    if (!chosen.isEmpty())
        addFiles(chosen);
}

void Tmain::lvwAudioTracksDragDrop(const QStringList& paths)
{
    // A drop is handled whole or, should anything throw, dropped silently: the program goes on.
    try {
        addFiles(paths);
    } catch (...) {
    }
}

// add_file reports each refused file itself. Save is turned on even when every file was refused,
// and the list is rebuilt once at the end rather than per file.
void Tmain::addFiles(const QStringList& paths)
{
    for (const QString& path : paths)
        add_file(path);
    setModified(true);
    rebuild_list();
}

bool Tmain::add_file(const QString& path)
{
    // The position passed to the control is 1-based, so with 3 tracks the new one goes to position
    // 4, after the last.
    const bool accepted = CDWriterXP1.InsertAudioTrack(path, CDWriterXP1.GetAudioTrackCount() + 1);
    if (!accepted) {
        desktop::showMessage(QStringLiteral("Invalid Audio Format...High quality .wav and .mp3 files only!"),
                             QStringLiteral("Error"), desktop::MessageIcon::Warning);
    } else if (isMp3(path)) {
        CDWriterXP1.AddISOFile(QFileInfo(path).fileName(), path);
    }
    // The usage line is refreshed after each file, so it follows a long addition file by file.
    refresh_usage();
    return accepted;
}

void Tmain::appendRow(const QString& title, const QString& timeOrSize, const QString& path)
{
    auto* item = new QTreeWidgetItem(lvwAudioTracks);
    // The number uses the item's 0-based index, taken after the item was appended, so the first
    // row gets rowCaption(0).
    item->setText(ColumnNumber, burner::rowCaption(lvwAudioTracks->topLevelItemCount() - 1));
    item->setText(ColumnTitle, title);
    item->setText(ColumnTimeOrSize, timeOrSize);
    item->setText(ColumnFileName, path);
    item->setTextAlignment(ColumnTimeOrSize, Qt::AlignRight | Qt::AlignVCenter);
}

// One callback serves two callers. While audioTracks collects, it records the track and touches no
// row; while rebuild_list runs, it appends a row; otherwise it does nothing.
void Tmain::CDWriterXP1EnumAudioTrack(const QString& fileName, int totalSizeBlocks)
{
    if (m_collecting) {
        m_collecting->push_back({fileName, totalSizeBlocks});
        return;
    }
    if (m_rebuilding)
        appendRow(burner::rowTitle(fileName), CDWriterXP1.BlocksToTimeText(totalSizeBlocks), fileName);
}

void Tmain::CDWriterXP1EnumISOItems(const QString& itemName, const QString& sourceFilePath, bool isDirectory,
                                    qint64 fileSize)
{
    Q_UNUSED(itemName);
    // Folders on the data image get no row; only files are listed, with their size in megabytes.
    if (!m_rebuilding || isDirectory)
        return;
    appendRow(burner::rowTitle(sourceFilePath), burner::megabytesText(fileSize), sourceFilePath);
}

// The rows are rebuilt from the control's lists rather than patched. m_rebuilding lets the
// enumeration callbacks append rows during this call only; the MP3 view enumerates the data image
// from its root.
void Tmain::rebuild_list()
{
    lvwAudioTracks->clear();
    m_rebuilding = true;
    if (isAudioCd())
        CDWriterXP1.EnumAudioTracks();
    else
        CDWriterXP1.EnumISOItems(QStringLiteral("\\"));
    m_rebuilding = false;
    lvwAudioTracks->headerItem()->setText(ColumnTimeOrSize, isAudioCd() ? QStringLiteral("Time") : QStringLiteral("Size"));
    refresh_usage();
}

// m_collecting points at a local vector during the enumeration and is reset before returning, so
// the result holds the audio tracks in the control's order.
std::vector<Tmain::AudioTrack> Tmain::audioTracks()
{
    std::vector<AudioTrack> tracks;
    m_collecting = &tracks;
    CDWriterXP1.EnumAudioTracks();
    m_collecting = nullptr;
    return tracks;
}

// Returns a 0-based audio track index, or -1. In the audio view, rows and tracks share one order.
int Tmain::audioTrackOfRow(int row, const std::vector<AudioTrack>& tracks) const
{
    if (row < 0 || row >= rowCount())
        return -1;
    if (isAudioCd())
        return row < int(tracks.size()) ? row : -1;
    // The MP3 CD view shows the MP3 files of the audio list; the n-th row of a file is the
    // n-th audio track of that file, so a file added twice maps to both of its tracks.
    const QString path = rowText(row, ColumnFileName);
    // With rows a, b, a and tracks a, b, a, row 2 has one earlier "a", so the first "a" track
    // (index 0) is skipped and index 2 is returned.
    int occurrence = 0;
    for (int r = 0; r < row; ++r)
        occurrence += rowText(r, ColumnFileName) == path ? 1 : 0;
    for (std::size_t t = 0; t < tracks.size(); ++t) {
        if (tracks[t].path == path && occurrence-- == 0)
            return int(t);
    }
    return -1;
}

// The data image is emptied and the MP3s are re-added in the given track order; WAV tracks are
// skipped.
void Tmain::resyncDataDisc(const std::vector<AudioTrack>& tracks)
{
    CDWriterXP1.ResetISOImage();
    for (const AudioTrack& track : tracks) {
        if (isMp3(track.path))
            CDWriterXP1.AddISOFile(QFileInfo(track.path).fileName(), track.path);
    }
}

void Tmain::clear_usage()
{
    status->clear();
    FlatGauge1->setValue(0);
}

void Tmain::refresh_usage()
{
    const std::int64_t capacity = discCapacity();
    if (isAudioCd()) {
        const int used = CDWriterXP1.GetAudioTracksSize();
        status->setText(burner::usageLine(CDWriterXP1.GetAudioTrackCount(), QStringLiteral("songs"),
                                          CDWriterXP1.BlocksToTimeText(used), CDWriterXP1.BlocksToTimeText(int(capacity)),
                                          used, capacity));
        FlatGauge1->setValue(burner::gaugePercent(used, capacity));
    } else {
        const int used = CDWriterXP1.GetISOImageSize();
        // Data-image blocks are converted to bytes before they are shown in megabytes, and the
        // gauge still compares blocks.
        const QString usedText = burner::megabytesText(CDWriterXP1.BlocksToBytes(used, 1));
        const QString capacityText = burner::megabytesText(CDWriterXP1.BlocksToBytes(int(capacity), 1));
        status->setText(burner::usageLine(CDWriterXP1.GetISOFileCount(), QStringLiteral("files"), usedText, capacityText, used,
                                          capacity));
        FlatGauge1->setValue(burner::gaugePercent(used, capacity));
    }
}

void Tmain::cmd_remove_trackClick()
{
    const int row = selectedRow();
    // An empty list or no selection removes nothing.
    if (rowCount() == 0 || row < 0)
        return;
    const QString path = rowText(row, ColumnFileName);
    std::vector<AudioTrack> tracks = audioTracks();
    const int track = audioTrackOfRow(row, tracks);
    if (track >= 0) {
        // The control takes a 1-based position. The local copy is kept in step so that fileStays
        // sees only the tracks that remain.
        CDWriterXP1.RemoveAudioTrack(track + 1);
        tracks.erase(tracks.begin() + track);
    }
    // The data-disc entry goes with the last audio track of its file.
    const bool fileStays = std::any_of(tracks.begin(), tracks.end(), [&](const AudioTrack& t) { return t.path == path; });
    if (!fileStays)
        CDWriterXP1.RemoveISOItem(QFileInfo(path).fileName());
    setModified(true);
    rebuild_list();
    // An emptied list clears the usage line and gauge instead of selecting a row.
    if (rowCount() == 0) {
        clear_usage();
        return;
    }
    // The same index stays selected, or the new last row: removing row 4 of 5 leaves 4 rows, and
    // min(4, 3) selects row 3.
    selectRow(std::min(row, rowCount() - 1));
    lvwAudioTracks->setFocus();
}

void Tmain::move(Move how)
{
    const int row = selectedRow();
    const int last = rowCount() - 1;
    if (row < 0)
        return;
    // A move toward an end the row already holds does nothing.
    if ((how == Move::First || how == Move::Previous) && row == 0)
        return;
    if ((how == Move::Next || how == Move::Last) && row == last)
        return;
    // Previous from row 3 targets row 2; Last targets rowCount() - 1.
    const int targetRow = how == Move::First ? 0 : how == Move::Previous ? row - 1 : how == Move::Next ? row + 1 : last;

    std::vector<AudioTrack> tracks = audioTracks();
    const int from = audioTrackOfRow(row, tracks);
    const int to = audioTrackOfRow(targetRow, tracks);
    // If either row has no audio track, nothing moves.
    if (from < 0 || to < 0)
        return;
    // Taken out and put back where the target row's track stood: after the removal a later
    // target has moved up one place, so position to + 1 lands it just after that track, and an
    // earlier one just before it.
    CDWriterXP1.RemoveAudioTrack(from + 1);
    CDWriterXP1.InsertAudioTrack(tracks[std::size_t(from)].path, to + 1);
    const AudioTrack moved = tracks[std::size_t(from)];
    tracks.erase(tracks.begin() + from);
    // With tracks A B C D, moving B (from 1) to D's place (to 3) gives A C D B, both in the
    // control and in this copy.
    tracks.insert(tracks.begin() + to, moved);
    // The data disc lists the MP3 files in the compilation's order.
    resyncDataDisc(tracks);
    // A new order is a change the playlist file does not have yet.
    setModified(true);
    rebuild_list();
    // The target index is selected, so the selection follows the moved row in the audio view.
    selectRow(targetRow);
    lvwAudioTracks->setFocus();
}

void Tmain::cmd_firstClick()
{
    move(Move::First);
}

void Tmain::cmd_previousClick()
{
    move(Move::Previous);
}

void Tmain::cmd_nextClick()
{
    move(Move::Next);
}

void Tmain::cmd_lastClick()
{
    move(Move::Last);
}

// The list is rebuilt in the kind the radio buttons now show, since isAudioCd reads the button; an
// empty list also clears the usage line and gauge.
void Tmain::audiocd_radioClick()
{
    rebuild_list();
    if (rowCount() == 0)
        clear_usage();
}

// Same as the Audio CD button, rebuilt for the MP3 CD view.
void Tmain::mp3cd_radioClick()
{
    rebuild_list();
    if (rowCount() == 0)
        clear_usage();
}
