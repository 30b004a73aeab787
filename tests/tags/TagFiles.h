#pragma once

// Small files for the tag tests: fake audio and hand-built ID3v2 bytes, in a folder of their own.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace tagtest {

// The owner, group and other bits of QFile::permissions() (without the current user's bits).
constexpr int kModeBits = 0x7077;

// Bytes that look like nothing a tag reader knows (no "TAG", no "ID3"), different per offset.
QByteArray audio(int size);

// An ID3v2 header with the given version and body size (synchsafe).
QByteArray id3Header(int version, quint32 bodySize);

// An ID3v2.3 frame: id, 32-bit big-endian body size, zero flags, body.
QByteArray id3Frame(const char* id, const QByteArray& body);

// A whole version 3 tag around the given frames, plus `padding` zero bytes inside it.
QByteArray id3Tag(const QByteArray& frames, int padding = 0);

class Folder {
public:
    QString path(const QString& name) const { return m_dir.filePath(name); }
    // Writes the file and returns its path.
    QString file(const QString& name, const QByteArray& bytes) const;
    QStringList entries() const;  // file names in the folder

private:
    QTemporaryDir m_dir;
};

} // namespace tagtest
