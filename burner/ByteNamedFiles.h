#pragma once
// ByteNamedFiles: files named on the command line whose names are not UTF-8 (a Latin-1 "café"
// from an old disk, say). File names are bytes; the program's texts are Unicode, and a name
// that is no UTF-8 cannot go through them and come back as the same bytes. Such a file is given
// a stand-in: a symbolic link, in a private folder of this run, named as the bytes read as
// Latin-1 and pointing at the file, so every part of the program opens it by a name it can
// hold, and lists and discs show a readable name. The folder goes with the object.
//
//   ByteNamedFiles names;
//   const QStringList arguments = names.openable(QCoreApplication::arguments().mid(2), 2);
//
// One thread; the object lives as long as the files are used.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace burner {

class ByteNamedFiles {
public:
    ByteNamedFiles();
    ~ByteNamedFiles();
    ByteNamedFiles(const ByteNamedFiles&) = delete;
    ByteNamedFiles& operator=(const ByteNamedFiles&) = delete;

    // `arguments` as QCoreApplication gives them, the first being the process's argument number
    // `firstIndex`: each one whose bytes in the process's command line are no UTF-8 and name an
    // existing file becomes the path of its stand-in; the others stay as they are.
    QStringList openable(const QStringList& arguments, int firstIndex);

    // `path` as a playlist gave it: when no file has that name but one has it with the file
    // name's characters as Latin-1 bytes (a playlist written on a Latin-1 system, read as
    // Latin-1 because it is no UTF-8), the path of that file's stand-in; otherwise `path`.
    QString openableListed(const QString& path);

    // The stand-in for the file `bytes` names (a path as the file system has it), or an empty
    // text when none can be made.
    QString standInFor(const QByteArray& bytes);

private:
    std::unique_ptr<QTemporaryDir> m_folder;  // made on first use
    int m_made = 0;
};

// The process's own arguments as the system passed them, bytes unchanged.
QList<QByteArray> rawProcessArguments();

} // namespace burner
