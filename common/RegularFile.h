#pragma once

// RegularFile: whether a path names an ordinary file that can be read, checked without ever
// blocking. Every program asks this before it reads a file a user or a list named as input:
// a FIFO would block an open (or a read) for good, /dev/zero would never end, a folder or a
// socket is no input at all.
//
// The path is looked at first (stat, which opens nothing, so no device is ever opened), then
// opened read-only without blocking and checked again with fstat on the open file, so a file
// swapped for a special one in between is refused too. The reason for a refusal is a short
// English text: the system's own ("No such file or directory", "Permission denied") or what
// the path is instead ("a FIFO", "a device", "a folder", "a socket").
//
// Pure apart from the file system; any thread.
//
//   QString reason;
//   const int fd = common::openRegularFile(path, &reason);   // blocking reads from here on
//   if (fd < 0) refuse(path, reason);
//   ...; ::close(fd);
//
//   if (const QString why = common::regularFileProblem(path); !why.isEmpty()) refuse(path, why);

#include <QString>

namespace common {

// A read-only descriptor of the regular file `path` (close-on-exec, blocking mode restored),
// or -1 with the reason in `reason` (when given).
int openRegularFile(const QString& path, QString* reason = nullptr);

// Empty when `path` is a regular file that can be opened for reading; else the reason.
QString regularFileProblem(const QString& path);

} // namespace common
