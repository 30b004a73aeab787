/*
 * Turns the bytes of an M3U-style list or a PLS file into local file paths, in line order. The
 * text is read as UTF-8, or as Windows-1252 when it is not valid UTF-8. A first non-blank line of
 * [playlist] switches to PLS key=value lines. Bad lines are skipped and reading goes on, but only
 * the first one is reported, with its line number. Names that are not local files are dropped
 * without an error.
 */
#include "playlists/PlaylistReader.h"

#include <QDir>
#include <QRegularExpression>
#include <QStringConverter>
#include <QStringDecoder>
#include <QUrl>

namespace playlists {

namespace {

QString decodeText(QByteArray bytes)
{
    // A UTF-8 byte order mark is dropped. Bytes that are not valid UTF-8 are decoded again as
    // Windows-1252, or as Latin-1 when that codec is not available.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    QStringDecoder cp1252("windows-1252");
    if (cp1252.isValid())
        return cp1252.decode(bytes);
    return QString::fromLatin1(bytes);
}

bool hasControlCharacter(const QString& name)
{
    // Tab is the only control character allowed in a name.
    for (const QChar c : name) {
        if (c.unicode() < 0x20 && c != QLatin1Char('\t'))
            return true;
    }
    return false;
}

bool isDriveLetterPath(const QString& name)
{
    return name.size() >= 3 && name[0].isLetter() && name[1] == QLatin1Char(':')
        && (name[2] == QLatin1Char('\\') || name[2] == QLatin1Char('/'));
}

// The path a playlist line names; empty for names that are no local file (web streams).
QString pathOfName(const QString& name, const QString& playlistFolder)
{
    if (isDriveLetterPath(name) || name.startsWith(QLatin1Char('/')))
        return name;
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    if (scheme.match(name).hasMatch()) {
        const QUrl url(name);
        return url.isLocalFile() ? url.toLocalFile() : QString();
    }
    QString relative = name;
    // Backslashes become slashes before joining, so ..\a.mp3 in the folder /m/lists gives
    // /m/a.mp3.
    relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QDir::cleanPath(QDir(playlistFolder).filePath(relative));
}

// The number of a "File<N>" key; -1 when the key is not a File key at all, 0 when its number
// is missing or malformed.
int fileKeyNumber(const QString& key)
{
    if (!key.startsWith(QLatin1String("file"), Qt::CaseInsensitive))
        return -1;
    bool isNumber = false;
    // File12 gives 12; File, File0 and FileX give 0; Title1 gives -1.
    const int n = key.mid(4).toInt(&isNumber);
    return isNumber && n > 0 ? n : 0;
}

} // namespace

PlaylistReadResult readPlaylist(const QByteArray& bytes, const QString& playlistFolder)
{
    PlaylistReadResult result;
    // A NUL byte marks binary data: the whole file is refused with the line the byte falls on, and
    // no paths are returned.
    if (const qsizetype nul = bytes.indexOf('\0'); nul >= 0) {
        result.errorLine = int(bytes.left(nul).count('\n')) + 1;
        result.error = QStringLiteral("not a text file");
        return result;
    }
    // Only the first failure is kept; later bad lines are still skipped.
    const auto fail = [&result](int line, const QString& what) {
        if (result.errorLine == 0) {
            result.errorLine = line;
            result.error = what;
        }
    };

    const QStringList lines = decodeText(bytes).split(QLatin1Char('\n'));
    bool pls = false;
    bool seenContent = false;
    for (int i = 0; i < lines.size(); ++i) {
        const int lineNumber = i + 1;
        QString line = lines[i];
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty())
            continue;
        if (!seenContent) {
            seenContent = true;
            if (trimmed.compare(QLatin1String("[playlist]"), Qt::CaseInsensitive) == 0) {
                pls = true;
                continue;
            }
        }

        QString name;
        if (pls) {
            const qsizetype equals = trimmed.indexOf(QLatin1Char('='));
            // A line with no '=' at all, or with '=' as its first character, has no key.
            if (equals <= 0) {
                fail(lineNumber, QStringLiteral("not a key=value line"));
                continue;
            }
            const int number = fileKeyNumber(trimmed.left(equals).trimmed());
            if (number < 0)
                continue;  // Title, Length, NumberOfEntries, Version and keys of other programs
            name = trimmed.mid(equals + 1).trimmed();
            if (number == 0 || name.isEmpty()) {
                fail(lineNumber, QStringLiteral("a File key without a number or a file"));
                continue;
            }
        } else {
            if (trimmed.startsWith(QLatin1Char('#')))
                continue;
            name = trimmed;
        }
        if (hasControlCharacter(name)) {
            fail(lineNumber, QStringLiteral("a control character in a file name"));
            continue;
        }
        const QString path = pathOfName(name, playlistFolder);
        if (!path.isEmpty())
            result.paths.append(path);
    }
    return result;
}

} // namespace playlists
