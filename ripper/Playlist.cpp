#include "ripper/Playlist.h"

#include "cdaudio/CdAudio.h"
#include "ripper/RipJob.h"

#include <QSaveFile>

namespace ripper {

QByteArray ripPlaylist(const QString& folder, const std::vector<RipRow>& rows)
{
    QString text = QStringLiteral("[playlist]\r\n");
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const RipRow& row = rows[i];
        if (!row.checked)
            continue;
        const QString n = QString::number(i + 1);
        // The name of the file the rip wrote: without surrounding blanks.
        const QString name = row.name.trimmed();
        text += QStringLiteral("File") + n + QLatin1Char('=') + folder + QLatin1Char('/') + name + QStringLiteral("\r\n");
        text += QStringLiteral("Title") + n + QLatin1Char('=') + titleOfName(name) + QStringLiteral("\r\n");
        text += QStringLiteral("Length") + n + QLatin1Char('=') + QString::number(row.frames / CD_FRAMES_PER_SECOND)
            + QStringLiteral("\r\n");
    }
    text += QStringLiteral("NumberOfEntries=") + QString::number(rows.size()) + QStringLiteral("\r\n");
    text += QStringLiteral("Version=2\r\n");
    return text.toUtf8();
}

bool writeRipPlaylist(const QString& folder, const std::vector<RipRow>& rows)
{
    QSaveFile file(folder + QStringLiteral("/Playlist.pls"));
    // Unbuffered, so a disk that is full shows at the write instead of passing unnoticed in
    // the flush of the commit.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    const QByteArray bytes = ripPlaylist(folder, rows);
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace ripper
