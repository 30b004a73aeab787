/*
 * Builds byte strings for the tag tests (patterned audio, ID3v2 headers, v2.3 frames, whole tags)
 * and writes them into a temporary folder whose listing shows any leftover files.
 */
#include "TagFiles.h"

#include "support/TempSettings.h"

#include <QDir>

namespace tagtest {

QByteArray audio(int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char(0x80 | ((i * 7 + i / 251) & 0x7F));
    return bytes;
}

QByteArray id3Header(int version, quint32 bodySize)
{
    QByteArray bytes("ID3");
    bytes.append(char(version));
    bytes.append(2, '\0');
    // Seven bits per byte, high first: a body size of 200 gives the bytes 00 00 01 48.
    for (int shift : {21, 14, 7, 0})
        bytes.append(char((bodySize >> shift) & 0x7F));
    return bytes;
}

QByteArray id3Frame(const char* id, const QByteArray& body)
{
    QByteArray bytes(id, 4);
    const quint32 size = quint32(body.size());
    for (int shift : {24, 16, 8, 0})
        bytes.append(char((size >> shift) & 0xFF));
    bytes.append(2, '\0');
    return bytes + body;
}

QByteArray id3Tag(const QByteArray& frames, int padding)
{
    return id3Header(3, quint32(frames.size() + padding)) + frames + QByteArray(padding, '\0');
}

QString Folder::file(const QString& name, const QByteArray& bytes) const
{
    const QString filePath = path(name);
    testsupport::writeFile(filePath, bytes);
    return filePath;
}

QStringList Folder::entries() const
{
    return QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace tagtest
