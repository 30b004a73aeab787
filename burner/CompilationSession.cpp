/*
 * Keeps one compilation in the recording control: audio tracks, plus a data disc holding one entry
 * for each MP3 track. Adding, removing and moving change the control directly; whenever the tracks
 * change, the data-disc entries are rebuilt or pruned to match them. The lists and rows are always
 * read back from the control by enumerating it, with nothing cached here. Each change goes through
 * setModified, which reports the modified state to whoever set modifiedChanged.
 */
#include "burner/CompilationSession.h"

#include "burner/CompilationTexts.h"
#include "cdwriter/TCDWriterXP.h"

#include <QFileInfo>

#include <algorithm>

namespace burner {

CompilationSession::CompilationSession(cdwriter::TCDWriterXP& control) : m_control(control) {}

void CompilationSession::setModified(bool modified)
{
    m_modified = modified;
    // The callback is optional; with none set only the flag changes.
    if (modifiedChanged)
        modifiedChanged(modified);
}

QString CompilationSession::discTitle(const QString& imageName) const
{
    // "/music/Road Trip.m3u" gives "Road Trip"; with no playlist file name the image name is used.
    const QString playlist = QFileInfo(playlistFileName).completeBaseName();
    return playlist.isEmpty() ? imageName : playlist;
}

bool CompilationSession::joinsDataDisc(const QString& path)
{
    // The suffix is compared in lower case: "a.MP3" joins, while "a.mp3.wav", whose suffix is
    // "wav", does not.
    return QFileInfo(path).suffix().toLower() == QLatin1String("mp3");
}

QString CompilationSession::freeDataDiscName(const QString& fileName, const std::vector<DataDiscItem>& items)
{
    // The data disc tells names apart without regard to case, as the systems that read it do.
    const auto taken = [&](const QString& name) {
        return std::any_of(items.begin(), items.end(),
                           [&](const DataDiscItem& item) { return item.name.compare(name, Qt::CaseInsensitive) == 0; });
    };
    if (!taken(fileName))
        return fileName;
    const QFileInfo info(fileName);
    // With "SONG.mp3" when "song.mp3" and "Song (2).mp3" are taken: base "SONG", suffix ".mp3",
    // "SONG (2).mp3" is taken regardless of case, so "SONG (3).mp3" is returned. A name with no
    // suffix, like "readme", gets "readme (2)".
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    const QString base = fileName.chopped(suffix.size());
    for (int n = 2;; ++n) {
        const QString name = QStringLiteral("%1 (%2)%3").arg(base).arg(n).arg(suffix);
        if (!taken(name))
            return name;
    }
}

void CompilationSession::addToDataDisc(const QString& path, std::vector<DataDiscItem>& items)
{
    const QString name = freeDataDiscName(QFileInfo(path).fileName(), items);
    // `items` grows only when the control accepts the entry, so later names are checked against
    // what the disc really holds.
    if (m_control.AddISOFile(name, path))
        items.push_back({name, path, QFileInfo(path).size()});
}

bool CompilationSession::add(const QString& path)
{
    const QString full = QFileInfo(path).absoluteFilePath();
    // Track positions are 1-based, so count + 1 appends. A refused track gets no data-disc entry
    // either.
    if (!m_control.InsertAudioTrack(full, m_control.GetAudioTrackCount() + 1))
        return false;
    if (joinsDataDisc(full)) {
        // The existing entries are read back from the control so the new name avoids them.
        std::vector<DataDiscItem> items = dataDiscItems();
        addToDataDisc(full, items);
    }
    return true;
}

QStringList CompilationSession::addEach(const QStringList& paths, const std::function<void(const QString&, bool)>& added)
{
    QStringList refused;
    for (const QString& path : paths) {
        const bool accepted = add(path);
        if (!accepted)
            refused << path;
        // The callback hears of every path, whether it was accepted or refused.
        if (added)
            added(path, accepted);
    }
    return refused;
}

QStringList CompilationSession::addFiles(const QStringList& paths, const std::function<void(const QString&, bool)>& added)
{
    const QStringList refused = addEach(paths, added);
    // Marked modified even when every file was refused.
    setModified(true);
    return refused;
}

void CompilationSession::clearAsNew()
{
    m_control.ClearAudioTracks();
    m_control.ResetISOImage();
    playlistFileName.clear();
    setModified(true);
}

QStringList CompilationSession::load(const QStringList& paths, const std::function<void(const QString&, bool)>& added)
{
    m_control.ClearAudioTracks();
    m_control.ResetISOImage();
    const QStringList refused = addEach(paths, added);
    // Loading leaves the compilation matching its playlist, so it counts as unmodified;
    // playlistFileName is not changed here.
    setModified(false);
    return refused;
}

std::vector<CompilationTrack> CompilationSession::audioTracks() const
{
    std::vector<CompilationTrack> tracks;
    // The stack-held context ends the connection when the function returns; only tracks reported
    // during EnumAudioTracks are collected.
    QObject context;
    QObject::connect(&m_control, &cdwriter::TCDWriterXP::OnEnumAudioTrack, &context,
                     [&](const QString& fileName, int, int totalSizeBlocks, qint64, int) {
                         tracks.push_back({fileName, totalSizeBlocks});
                     });
    m_control.EnumAudioTracks();
    return tracks;
}

std::vector<DataDiscItem> CompilationSession::dataDiscItems() const
{
    std::vector<DataDiscItem> items;
    QObject context;
    QObject::connect(&m_control, &cdwriter::TCDWriterXP::OnEnumISOItems, &context,
                     [&](const QString&, const QString&, const QString& itemName, const QString& sourceFilePath,
                         bool isDirectory, const QDateTime&, qint64 fileSize) {
                         // Only files count; folder entries from the root listing are skipped.
                         if (!isDirectory)
                             items.push_back({itemName, sourceFilePath, fileSize});
                     });
    m_control.EnumISOItems(QStringLiteral("\\"));
    return items;
}

QStringList CompilationSession::leftOffDataDisc() const
{
    std::vector<DataDiscItem> items = dataDiscItems();
    QStringList left;
    // Each data entry matches at most one track and is used up: with a.mp3 added twice but on the
    // data disc once, the second track is listed.
    for (const CompilationTrack& track : audioTracks()) {
        const auto item = std::find_if(items.begin(), items.end(),
                                       [&](const DataDiscItem& i) { return i.sourcePath == track.path; });
        if (item == items.end())
            left << track.path;
        else
            items.erase(item);
    }
    return left;
}

CompilationContents CompilationSession::contents() const
{
    return {m_kind, audioTracks(), dataDiscItems()};
}

std::vector<CompilationRow> CompilationSession::rows() const
{
    const std::vector<CompilationTrack> tracks = audioTracks();
    std::vector<CompilationRow> rows;
    if (isAudioCd()) {
        // On an audio CD each row is one track, with no byte size.
        for (std::size_t i = 0; i < tracks.size(); ++i)
            rows.push_back({tracks[i].path, int(i), tracks[i].blocks, 0});
        return rows;
    }
    // A file added twice is twice on the data disc: its n-th entry stands for its n-th track.
    std::vector<bool> taken(tracks.size(), false);
    for (const DataDiscItem& item : dataDiscItems()) {
        std::size_t t = 0;
        while (t < tracks.size() && (taken[t] || tracks[t].path != item.sourcePath))
            ++t;
        if (t == tracks.size()) {
            // A data entry with no matching track gets a row with track -1.
            rows.push_back({item.sourcePath, -1, 0, item.bytes});
            continue;
        }
        taken[t] = true;
        rows.push_back({item.sourcePath, int(t), tracks[t].blocks, item.bytes});
    }
    return rows;
}

bool CompilationSession::remove(int row)
{
    const std::vector<CompilationRow> shown = rows();
    if (row < 0 || row >= int(shown.size()))
        return false;
    const QString path = shown[std::size_t(row)].path;
    const int track = shown[std::size_t(row)].audioTrack;
    // Rows count tracks from 0 and the control from 1.
    if (track >= 0)
        m_control.RemoveAudioTrack(track + 1);
    // The data-disc entry goes with the last audio track of its file, and only the entry of
    // that file: another file of the same name keeps its own. While the file has tracks left,
    // the data disc is made again from them, one entry per track, in their order.
    const std::vector<CompilationTrack> left = audioTracks();
    const bool fileStays =
        std::any_of(left.begin(), left.end(), [&](const CompilationTrack& t) { return t.path == path; });
    if (fileStays) {
        resyncDataDisc(left);
    } else {
        for (const DataDiscItem& item : dataDiscItems())
            if (item.sourcePath == path)
                m_control.RemoveISOItem(item.name);
    }
    setModified(true);
    return true;
}

int CompilationSession::move(int row, Move how)
{
    const std::vector<CompilationRow> shown = rows();
    const int last = int(shown.size()) - 1;
    if (row < 0 || row > last)
        return -1;
    // Moving past either end returns -1 and changes nothing.
    if ((how == Move::First || how == Move::Previous) && row == 0)
        return -1;
    if ((how == Move::Next || how == Move::Last) && row == last)
        return -1;
    const int target = how == Move::First ? 0 : how == Move::Previous ? row - 1 : how == Move::Next ? row + 1 : last;
    const int from = shown[std::size_t(row)].audioTrack;
    const int to = shown[std::size_t(target)].audioTrack;
    // A data-only row has no track, so it cannot move or serve as a target.
    if (from < 0 || to < 0)
        return -1;

    std::vector<CompilationTrack> tracks = audioTracks();
    // Taken out and put back where the target row's track stood: after the removal a later
    // target has moved up one place, so position to + 1 lands it just after that track, and an
    // earlier one just before it.
    const CompilationTrack moved = tracks[std::size_t(from)];
    m_control.RemoveAudioTrack(from + 1);
    // Four tracks, row 1 Next: from 1 to 2; after removing control track 2 the list is [0, 2, 3],
    // and inserting at 3 places the moved track after old track 2.
    m_control.InsertAudioTrack(moved.path, to + 1);
    tracks.erase(tracks.begin() + from);
    tracks.insert(tracks.begin() + to, moved);
    // The data disc lists the MP3 files in the compilation's order.
    resyncDataDisc(tracks);
    // A new order is a change the playlist file does not have yet.
    setModified(true);
    return target;
}

void CompilationSession::resyncDataDisc(const std::vector<CompilationTrack>& tracks)
{
    // The image is emptied and refilled in track order, so duplicate names are numbered again from
    // the first occurrence.
    m_control.ResetISOImage();
    std::vector<DataDiscItem> items;
    for (const CompilationTrack& track : tracks) {
        if (joinsDataDisc(track.path))
            addToDataDisc(track.path, items);
    }
}

std::int64_t CompilationSession::capacityBlocks() const
{
    const int capacity = m_control.GetDiscCapacity(0);
    // A capacity of zero or less, as when no disc is read, falls back to defaultCapacityBlocks.
    return capacity > 0 ? capacity : defaultCapacityBlocks;
}

std::int64_t CompilationSession::usedBlocks() const
{
    // An audio CD counts its tracks' blocks; a data disc counts the size of its image.
    return isAudioCd() ? m_control.GetAudioTracksSize() : m_control.GetISOImageSize();
}

CompilationUsage CompilationSession::usage() const
{
    const std::int64_t capacity = capacityBlocks();
    const std::int64_t used = usedBlocks();
    CompilationUsage usage;
    if (isAudioCd()) {
        // Audio usage is shown as play time in songs; data usage as megabytes in files, both from
        // the same block counts.
        usage.line = usageLine(m_control.GetAudioTrackCount(), QStringLiteral("songs"), m_control.BlocksToTimeText(int(used)),
                               m_control.BlocksToTimeText(int(capacity)), used, capacity);
    } else {
        const QString usedText = megabytesText(m_control.BlocksToBytes(int(used), 1));
        const QString capacityText = megabytesText(m_control.BlocksToBytes(int(capacity), 1));
        usage.line = usageLine(m_control.GetISOFileCount(), QStringLiteral("files"), usedText, capacityText, used, capacity);
    }
    usage.gaugePercent = gaugePercent(used, capacity);
    return usage;
}

} // namespace burner
