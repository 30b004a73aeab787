/*
 * Writes output through temporaries that share one name shape, ".<final name>.<hex>.<suffix>", in
 * the final file's folder. createTemporaryBeside() reserves such a file, moveOverFinal() renames
 * it onto the final name, and removeLeftTemporaries() finds leftovers by the same shape, so its
 * expression must follow any change to the name.
 */
#include "ripper/TemporaryOutput.h"

#include "ripper/OutputNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ripper {

QString createTemporaryBeside(const QString& finalPath, const char* suffix, int* error)
{
    const QFileInfo final(finalPath);
    // ".", the random part with its dots and the suffix must fit beside the name, and so must
    // the temporary a writer such as the tag's makes beside this one in turn (QSaveFile adds
    // ".XXXXXX").
    const int room = maxNameBytes - 11 - int(qstrlen(suffix)) - 16;
    const QString stem = QLatin1Char('.') + cutToBytes(final.fileName(), room) + QLatin1Char('.');
    for (int attempt = 0; attempt < 100; ++attempt) {
        // Masking to 24 bits gives 1 to 6 hexadecimal digits, the count the removal's expression
        // accepts.
        const QString name = stem + QString::number(QRandomGenerator::global()->generate() & 0xffffffu, 16)
            + QLatin1Char('.') + QLatin1String(suffix);
        const QString path = final.dir().filePath(name);
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                              0666);
        if (fd >= 0) {
            ::close(fd);
            return path;
        }
        // Only a name already taken is retried; any other refusal, such as a missing folder or no
        // permission, ends the attempts.
        if (errno != EEXIST)
            break;
    }
    if (error)
        *error = errno;
    return {};
}

bool moveOverFinal(const QString& temporary, const QString& finalPath)
{
    if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(finalPath).constData()) == 0)
        return true;
    QFile::remove(temporary);
    return false;
}

int removeLeftTemporaries(const QString& folder, std::initializer_list<const char*> suffixes)
{
    QStringList alternatives;
    for (const char* suffix : suffixes)
        alternatives << QRegularExpression::escape(QLatin1String(suffix));
    // ".<name>.<1 to 6 hexadecimal digits>.<suffix>", as createTemporaryBeside() makes them.
    const QRegularExpression left(QStringLiteral("^\\..+\\.[0-9a-f]{1,6}\\.(%1)$").arg(alternatives.join(QLatin1Char('|'))));
    int removed = 0;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!left.match(name).hasMatch())
            continue;
        const QByteArray path = QFile::encodeName(dir.filePath(name));
        struct stat st {};
        // lstat judges the entry itself, so a link that matches the pattern is not followed and
        // stays.
        if (::lstat(path.constData(), &st) == 0 && S_ISREG(st.st_mode) && ::unlink(path.constData()) == 0)
            ++removed;
    }
    return removed;
}

} // namespace ripper
