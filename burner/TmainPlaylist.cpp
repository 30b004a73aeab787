// The compilation as a playlist file: New, Open, Save, Save As and the label listing.
#include "burner/CompilationListView.h"
#include "burner/ShellFolderPane.h"
#include "burner/Tmain.h"
#include "cdwriter/TCDWriterXP.h"
#include "common/ProgramPaths.h"
#include "desktop/DesktopServices.h"
#include "playlists/LabelListing.h"
#include "playlists/PlaylistReader.h"
#include "playlists/PlaylistWriter.h"

#include <QFile>
#include <QFileInfo>

namespace {

constexpr int blocksPerSecond = 75;

void reportFileError(const QString& fileName, const QString& reason)
{
    desktop::showMessage(QStringLiteral("Cannot write the file %1.\n%2").arg(fileName, reason), QStringLiteral("Error"),
                         desktop::MessageIcon::Error);
}

// The name a save dialog answered, with the extension the dialog adds when none fits.
QString withExtension(const QString& name, const QString& extension, bool playlist)
{
    const QString suffix = QFileInfo(name).suffix();
    if (playlist ? playlists::formatOfFileName(name).has_value() : !suffix.isEmpty())
        return name;
    return name + QLatin1Char('.') + extension;
}

} // namespace

QString Tmain::dialogFolder() const
{
    return playlistFileName.isEmpty() ? folderPane->folder() : QFileInfo(playlistFileName).absolutePath();
}

void Tmain::cmd_newClick()
{
    if (!askToSave(settings.promptSaveOpenNew))
        return;
    CDWriterXP1.ClearAudioTracks();
    CDWriterXP1.ResetISOImage();
    setModified(true);
    rebuild_list();
    clear_usage();
    playlistFileName.clear();
}

void Tmain::cmd_openClick()
{
    if (!askToSave(settings.promptSaveOpenNew))
        return;
    const QString name = desktop::services().openFileName(
        QStringLiteral("Open Playlist"), dialogFolder(),
        QStringLiteral("Playlist File (*.m3u *.m3u8 *.pls);;*.m3u (*.m3u *.m3u8);;*.pls (*.pls)"));
    if (name.isEmpty())
        return;
    playlistFileName = name;
    openfile(name);
}

bool Tmain::openfile(const QString& fileName, bool quiet)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        if (!quiet)
            desktop::showMessage(QStringLiteral("Cannot open the file %1.\n%2").arg(fileName, file.errorString()),
                                 QStringLiteral("Error"), desktop::MessageIcon::Error);
        return false;
    }
    const QByteArray bytes = file.readAll();
    const playlists::PlaylistReadResult read = playlists::readPlaylist(bytes, QFileInfo(fileName).absolutePath());
    if (read.paths.isEmpty() && read.errorLine > 0) {
        // Not a playlist at all: the compilation stays as it was.
        if (!quiet)
            desktop::showMessage(
                QStringLiteral("%1 is not a playlist (line %2: %3).").arg(fileName).arg(read.errorLine).arg(read.error),
                QStringLiteral("Error"), desktop::MessageIcon::Error);
        return false;
    }
    CDWriterXP1.ClearAudioTracks();
    CDWriterXP1.ResetISOImage();
    clear_usage();
    for (const QString& path : read.paths)
        add_file(path);
    setModified(false);
    rebuild_list();
    return true;
}

bool Tmain::savefile()
{
    // A name that is neither .m3u nor .pls (one opened under another name) keeps its entries
    // as M3U, which the reader takes whatever the name.
    const playlists::PlaylistFormat format =
        playlists::formatOfFileName(playlistFileName).value_or(playlists::PlaylistFormat::M3u);
    QByteArray bytes;
    {
        const std::vector<AudioTrack> tracks = audioTracks();
        std::vector<playlists::PlaylistEntry> entries;
        for (int row = 0; row < rowCount(); ++row) {
            const int track = audioTrackOfRow(row, tracks);
            const int seconds = track >= 0 ? int(tracks[std::size_t(track)].blocks / blocksPerSecond) : -1;
            entries.push_back({rowText(row, ColumnFileName), rowText(row, ColumnTitle), seconds});
        }
        // An empty compilation gives an empty file.
        if (!entries.empty())
            bytes = playlists::playlistBytes(format, entries);
    }
    QString error;
    if (!playlists::writeFileAtomically(playlistFileName, bytes, &error)) {
        reportFileError(playlistFileName, error);
        return false;
    }
    setModified(false);
    return true;
}

void Tmain::cmd_saveClick()
{
    if (playlistFileName.isEmpty())
        saveAs();
    else
        savefile();
}

void Tmain::cmd_saveasClick()
{
    saveAs();
}

bool Tmain::saveAs()
{
    for (;;) {
        // The name saved under may get an extension the user did not type: the question below
        // is about that name, and the only one.
        const QString answered =
            desktop::services().saveFileName(QStringLiteral("Save Playlist As"), dialogFolder(),
                                             QStringLiteral("*.m3u (*.m3u);;*.pls (*.pls)"), desktop::ReplaceQuestion::Caller);
        if (answered.isEmpty())
            return false;
        const QString name = withExtension(answered, QStringLiteral("m3u"), true);
        // An existing file is replaced only when the user says so; otherwise another name.
        if (QFileInfo::exists(name)
            && desktop::showMessage(QStringLiteral("The file already exist. Do you want to replace it?"), QString(),
                                    desktop::MessageIcon::Question, desktop::MessageButtons::YesNo)
                != desktop::MessageResult::Yes)
            continue;
        playlistFileName = name;
        return savefile();
    }
}

void Tmain::cmd_exportClick()
{
    if (rowCount() == 0)
        return;
    const QString answered = desktop::services().saveFileName(
        QStringLiteral("Export Play List to text file for CD Label Printing"), dialogFolder(), QStringLiteral("*.txt (*.txt)"));
    if (answered.isEmpty())
        return;
    const QString name = withExtension(answered, QStringLiteral("txt"), false);
    std::vector<playlists::LabelRow> rows;
    for (int row = 0; row < rowCount(); ++row)
        rows.push_back({rowText(row, ColumnTimeOrSize), rowText(row, ColumnTitle)});
    QString error;
    if (!playlists::writeFileAtomically(name, playlists::labelListing(rows), &error)) {
        reportFileError(name, error);
        return;
    }
    desktop::services().openPath(name);
}
