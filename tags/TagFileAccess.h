#pragma once

// File operations shared by the ID3v1 and ID3v2 tags. Every function reports failure as false and
// never leaves a file half-changed.

#include <QByteArray>
#include <QString>

namespace tags {

// Makes a regular file ready for writing: a file the user owns whose owner-write permission is
// off gets it back (a read-only music file is tagged all the same). False when the path is not a
// regular file or the user still may not write it (someone else's read-only file).
bool clearReadOnly(const QString& path);

// Reads `count` bytes at `offset` from the end of the file (offset = file size - count). False on
// any failure, a file shorter than `count` among them. `fileSize` receives the file's size.
bool readTail(const QString& path, qint64 count, QByteArray& bytes, qint64& fileSize);

// Reads up to `count` bytes from the start of the file. False when the file cannot be opened or
// holds fewer than `count` bytes. `fileSize` receives the file's size.
bool readHead(const QString& path, qint64 count, QByteArray& bytes, qint64& fileSize);

// Replaces the first `skip` bytes of the file by `head`. The new file is written beside the old
// one, flushed to disk and renamed over it in one step, with the old file's permissions (and,
// where allowed, its owner), so a crash, a full disk or a failed rename leaves the original file
// as it was and no temporary file behind.
bool replaceFileHead(const QString& path, qint64 skip, const QByteArray& head);

} // namespace tags
