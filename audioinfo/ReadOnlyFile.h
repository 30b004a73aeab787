#pragma once

// ReadOnlyFile: a file opened for reading only, read at any offset in bounded pieces. It is what
// the information readers stand on, so no header value can make them read outside the file or
// allocate more than they asked for.
//
//   ReadOnlyFile file(path);
//   if (!file.isOpen()) ...                   // missing, unreadable or not a regular file
//   QByteArray head = file.readAt(0, 44);     // always 44 bytes; what the file lacks is 0
//   if (file.bytesRead() < 44) ...            // how many of them came from the file
//
// Reads never fail loudly: a piece that lies partly or wholly outside the file (a negative
// offset among them) comes back zero-filled, and bytesRead() says how much was real. One object
// belongs to one thread at a time.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <memory>

namespace audioinfo {

class ReadOnlyFile {
public:
    explicit ReadOnlyFile(const QString& path);
    ~ReadOnlyFile();
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    bool isOpen() const { return m_fd >= 0; }
    qint64 size() const { return m_size; }

    // `count` bytes from `offset`; bytes outside the file, or lost to a read error, are 0.
    QByteArray readAt(qint64 offset, qint64 count);
    // How many bytes of the last readAt() came from the file (the rest of it is 0).
    qint64 bytesRead() const { return m_bytesRead; }
    // The open file itself, for a reader that walks it in order (the ID3v2 frame walk); it seeks
    // before every read. Made on first use: most files are read through readAt() alone.
    QIODevice& device();

private:
    QString m_path;
    int m_fd = -1;
    std::unique_ptr<QFile> m_device;
    qint64 m_size = 0;
    qint64 m_bytesRead = 0;
};

} // namespace audioinfo
