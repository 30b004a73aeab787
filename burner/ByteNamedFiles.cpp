#include "burner/ByteNamedFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <sys/stat.h>
#include <unistd.h>

namespace burner {

namespace {

bool isUtf8(const QByteArray& bytes)
{
    // True only when the decoder reports no error and gives a non-null text.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder(bytes);
    return !decoder.hasError() && !text.isNull();
}

} // namespace

QList<QByteArray> rawProcessArguments()
{
    QFile cmdline(QStringLiteral("/proc/self/cmdline"));
    if (!cmdline.open(QIODevice::ReadOnly))
        return {};
    // The file holds the arguments separated by NUL bytes, with a final NUL:
    // "prog\0--burn\0a.mp3\0" becomes ["prog", "--burn", "a.mp3"] once the last one is chopped,
    // instead of gaining an empty last entry.
    QByteArray all = cmdline.readAll();
    if (all.endsWith('\0'))
        all.chop(1);
    return all.split('\0');
}

ByteNamedFiles::ByteNamedFiles() = default;
ByteNamedFiles::~ByteNamedFiles() = default;

QStringList ByteNamedFiles::openable(const QStringList& arguments, int firstIndex)
{
    const QList<QByteArray> raw = rawProcessArguments();
    QStringList result = arguments;
    for (int i = 0; i < arguments.size(); ++i) {
        // arguments[i] is the process's argument firstIndex + i: with firstIndex 2, arguments[0]
        // is checked against raw[2]. When /proc could not be read, raw is empty and every argument
        // stays as it was.
        const int at = firstIndex + i;
        if (at >= raw.size() || isUtf8(raw[at]))
            continue;
        if (const QString standIn = standInFor(raw[at]); !standIn.isEmpty())
            result[i] = standIn;
    }
    return result;
}

QString ByteNamedFiles::openableListed(const QString& path)
{
    const QFileInfo info(path);
    if (info.exists() || path.isEmpty())
        return path;
    const QString name = info.fileName();
    // A character above 0xff has no Latin-1 byte, so the name cannot be a Latin-1 reading of
    // file-system bytes.
    for (const QChar c : name)
        if (c.unicode() > 0xff)
            return path;
    const QByteArray bytes = QFile::encodeName(info.absolutePath()) + '/' + name.toLatin1();
    if (isUtf8(bytes))
        return path;
    const QString standIn = standInFor(bytes);
    return standIn.isEmpty() ? path : standIn;
}

QString ByteNamedFiles::standInFor(const QByteArray& bytes)
{
    struct stat status {};
    // stat follows links and confirms that the bytes name something that exists before any folder
    // or link is made.
    if (bytes.isEmpty() || ::stat(bytes.constData(), &status) != 0)
        return {};
    if (!m_folder) {
        m_folder = std::make_unique<QTemporaryDir>();
        // An invalid folder is dropped, so a later call tries to make it again.
        if (!m_folder->isValid()) {
            m_folder.reset();
            return {};
        }
    }
    QByteArray target = bytes;
    // The link lives in another folder, so a relative target is made absolute from the current
    // folder; otherwise it would resolve from the link's own folder.
    if (!target.startsWith('/')) {
        char here[4096];
        if (!::getcwd(here, sizeof here))
            return {};
        target = QByteArray(here) + '/' + target;
    }
    // With no slash, lastIndexOf gives -1 and mid(0) keeps the whole name.
    const int slash = int(bytes.lastIndexOf('/'));
    const QString name = QString::fromLatin1(bytes.mid(slash + 1));
    // A folder per file: two files of one name from two folders keep their names.
    const QString folder = m_folder->filePath(QString::number(++m_made));
    if (!QDir().mkdir(folder))
        return {};
    const QString standIn = QDir(folder).filePath(name);
    if (::symlink(target.constData(), QFile::encodeName(standIn).constData()) != 0)
        return {};
    return standIn;
}

} // namespace burner
