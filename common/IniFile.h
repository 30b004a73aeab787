#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace common {

// A private-profile settings file: "[section]" headers and "key=value" lines.
//
// Section and key names match without regard to case. Lines this class does not understand
// (comments, blank lines, other programs' sections and keys) are kept in place and in order
// through every write. Every write goes to disk at once, atomically: the new contents are
// written to a temporary file in the same folder, flushed, and renamed over the old file, so a
// crash or a full disk leaves the previous file whole.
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
    // so is this object.
    bool writeString(const QString& section, const QString& key, const QString& value);
    bool writeInteger(const QString& section, const QString& key, int value);
    bool writeBool(const QString& section, const QString& key, bool value);
    bool removeKey(const QString& section, const QString& key);
    // Removes the section's header and every line up to the next header.
    bool removeSection(const QString& section);

    // Several writes as one replacement of the file (used where many keys are stored together).
    // Inside a batch the writes only change memory; commitBatch() writes the file.
    void beginBatch();
    bool commitBatch();

    // Re-reads the file from disk.
    void reload();

    // The last error of a write, for messages and logs.
    const QString& errorString() const { return m_error; }

private:
    struct Line {
        QString text;     // the line as it stands in the file
        bool header = false;
        QString section;  // for a header: its name (a "[]" header has none); else empty
        QString key;      // for a key line: its name; else empty
        QString value;    // for a key line: its value, trimmed
    };

    int findSection(const QString& section) const;           // index of the header line or -1
    int findKey(const QString& section, const QString& key) const;  // index of the key line or -1
    int sectionEnd(int headerIndex) const;                   // one past its last line
    bool persist(std::vector<Line> lines);

    QString m_path;
    std::vector<Line> m_lines;
    std::vector<Line> m_batchStart;
    bool m_inBatch = false;
    QString m_error;
};

} // namespace common
