#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "common/IniLines.h"

#include <vector>

namespace common {

// A private-profile settings file: "[section]" headers and "key=value" lines, shared by the
// programs of the suite, which may run at the same time.
//
// Section and key names match without regard to case. Reads answer from the copy read when the
// object was made (or last wrote or reloaded). Every write goes to disk at once and behaves as
// private-profile files do across programs: under a lock (a QLockFile beside the file) it
// re-reads the file as it now stands, changes only its own keys, and replaces the file
// atomically (a temporary file in the same folder, flushed, renamed over the old one), so
// neither another program's saved change nor a crash or a full disk can lose anything. Lines a
// write does not change keep their exact bytes and line ends (CR LF, Latin-1 bytes and all);
// text is read as UTF-8 where it is valid UTF-8 and as Latin-1 elsewhere, and written as UTF-8.
// Only a regular file is read or replaced: a FIFO, device or folder named like the settings
// file reads as missing and refuses writes, and nothing ever blocks on it.
//
// One object belongs to one thread at a time; separate objects (and programs) on one file are
// safe together.
//
//   common::IniFile ini(common::settingsFilePath());
//   bool automatic = ini.readBool("general", "cddb_automatically", true);
//   if (!ini.writeBool("General", "create_playlist", false))
//       report(ini.errorString());   // the file on disk and this object are unchanged
class IniFile {
public:
    explicit IniFile(QString path);

    const QString& path() const { return m_path; }

    // Reads: a missing file, section or key gives the caller's default.
    QString readString(const QString& section, const QString& key, const QString& defaultValue = {}) const;
    // Decimal integer; a value that is not a number reads as the default.
    int readInteger(const QString& section, const QString& key, int defaultValue) const;
    // True when the value is a number other than 0 (so 1, -1 and 7 are true).
    bool readBool(const QString& section, const QString& key, bool defaultValue) const;

    bool hasKey(const QString& section, const QString& key) const;
    QStringList sections() const;
    QStringList keys(const QString& section) const;

    // Writes: false when the file could not be replaced; the file on disk is then unchanged and
    // so is this object. After a write this object shows the file as written, other programs'
    // changes included.
    bool writeString(const QString& section, const QString& key, const QString& value);
    bool writeInteger(const QString& section, const QString& key, int value);
    bool writeBool(const QString& section, const QString& key, bool value);
    bool removeKey(const QString& section, const QString& key);
    // Removes the section's header and every line up to the next header.
    bool removeSection(const QString& section);

    // Several writes as one replacement of the file (used where many keys are stored together).
    // Inside a batch the writes only change memory; commitBatch() applies them all to the file
    // as it then stands.
    void beginBatch();
    bool commitBatch();

    // Re-reads the file from disk.
    void reload();

    // The last error of a write, for messages and logs.
    const QString& errorString() const { return m_error; }

private:
    using Change = IniLines::Change;

    bool readFile(QByteArray& bytes, bool& exists, QString& error) const;
    bool change(const Change& change);
    // inMemoryAlready: the changes are applied to m_lines (a batch), which a failure may leave
    // emptied; the caller then restores it.
    bool persist(const std::vector<Change>& changes, bool inMemoryAlready);

    QString m_path;
    IniLines m_lines;
    QByteArray m_basis;  // the file's bytes as this object last read or wrote them
    IniLines m_batchStart;
    std::vector<Change> m_pending;
    bool m_inBatch = false;
    QString m_error;
};

} // namespace common
