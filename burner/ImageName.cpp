#include "burner/ImageName.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

namespace burner {

QStringList imagesIn(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("*.cue"), QStringLiteral("*.bin"), QStringLiteral("*.iso")},
                                  QDir::Files, QDir::Name);
}

bool isImageName(const QString& name)
{
    return !name.trimmed().isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
        && name != QLatin1String(".") && name != QLatin1String("..");
}

namespace {

// Moves `from` onto `to` in the same folder, replacing it.
bool replaceWith(const QString& from, const QString& to, QString& error)
{
    if (from == to)
        return true;
    QFile::remove(to);
    if (!QFile::rename(from, to)) {
        error = QStringLiteral("Cannot rename %1 to %2").arg(from, to);
        return false;
    }
    return true;
}

} // namespace

bool renameNewImage(const QString& folder, const QStringList& before, const QString& name, QString& error)
{
    QStringList added;
    for (const QString& file : imagesIn(folder))
        if (!before.contains(file))
            added << file;
    const QDir dir(folder);
    const QStringList isos = added.filter(QRegularExpression(QStringLiteral("\\.iso$")));
    const QStringList cues = added.filter(QRegularExpression(QStringLiteral("\\.cue$")));
    if (isos.size() == 1 && cues.isEmpty())
        return replaceWith(dir.filePath(isos.first()), dir.filePath(name + QStringLiteral(".iso")), error);
    if (cues.size() != 1 || !isos.isEmpty()) {
        error = QStringLiteral("No new image in %1 to name %2").arg(folder, name);
        return false;
    }

    const QString cuePath = dir.filePath(cues.first());
    const QString oldBin = QFileInfo(cues.first()).completeBaseName() + QStringLiteral(".bin");
    const QString newBin = name + QStringLiteral(".bin");
    QFile cue(cuePath);
    if (!added.contains(oldBin) || !cue.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("Cannot read %1").arg(cuePath);
        return false;
    }
    QByteArray sheet = cue.readAll();
    cue.close();
    const QByteArray quotedOld = '"' + oldBin.toUtf8() + '"';
    if (!sheet.contains(quotedOld)) {
        error = QStringLiteral("%1 does not name %2").arg(cuePath, oldBin);
        return false;
    }
    sheet.replace(quotedOld, '"' + newBin.toUtf8() + '"');

    // The bin first: until the new sheet is in place the old one still describes a whole disc.
    if (!replaceWith(dir.filePath(oldBin), dir.filePath(newBin), error))
        return false;
    QSaveFile newCue(dir.filePath(name + QStringLiteral(".cue")));
    if (!newCue.open(QIODevice::WriteOnly) || newCue.write(sheet) != sheet.size() || !newCue.commit()) {
        error = QStringLiteral("Cannot write %1").arg(newCue.fileName());
        QFile::rename(dir.filePath(newBin), dir.filePath(oldBin));
        return false;
    }
    if (cuePath != newCue.fileName())
        QFile::remove(cuePath);
    return true;
}

} // namespace burner
