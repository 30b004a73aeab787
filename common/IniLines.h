#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace common {

// The lines of a private-profile settings file, kept byte for byte, with an index of its
// sections and keys so that a lookup or a change costs the same in a file of ten keys and in
// one of a hundred thousand (the player keeps a section per playlist entry).
//
// Pure: it parses bytes and gives bytes back, no file access. Section and key names match
// without regard to case; the first section of a name and the first key of a name inside it
// are the ones read and changed, as private-profile files have always behaved. Lines before
// the first header and under a nameless "[]" header belong to no section. A line that no
// change touches keeps its exact bytes and line end.
//
//   common::IniLines lines = common::IniLines::parse(bytes);
//   lines.apply({QStringLiteral("general"), QStringLiteral("filebuffer"), QStringLiteral("8")});
//   const QString* value = lines.value(QStringLiteral("General"), QStringLiteral("FileBuffer"));
//   QByteArray out = lines.bytes();
class IniLines {
public:
    struct Change {
        QString section;
        QString key;
        std::optional<QString> value;  // none: remove the key
        bool wholeSection = false;     // remove the section with all its lines
    };

    IniLines() : m_blocks(1) {}  // an empty file
    static IniLines parse(const QByteArray& bytes);

    QByteArray bytes() const;

    // The trimmed value of the key, or null when the section or key is missing.
    const QString* value(const QString& section, const QString& key) const;
    QStringList sections() const;
    QStringList keys(const QString& section) const;

    // Changes the lines for one key (or removes a section); every other line keeps its bytes.
    // A new key goes after its section's last key, before the section's trailing blank lines; a
    // new section goes at the end after a blank line. New lines take the line end the file
    // already uses (its first line's), LF in a new file.
    void apply(const Change& change);

    // A name that hashes and compares without regard to case, without a folded copy.
    struct Name {
        QString text;
        bool operator==(const Name& other) const { return text.compare(other.text, Qt::CaseInsensitive) == 0; }
    };
    friend size_t qHash(const Name& name, size_t seed) noexcept;

private:
    struct Line {
        QByteArray raw;   // the line's exact bytes, its line end included
        bool header = false;
        QString section;  // for a header: its name (a "[]" header has none); else empty
        QString key;      // for a key line: its name; else empty
        QString value;    // for a key line: its value, trimmed
    };
    // A header and the lines up to the next one; the first block holds the lines before the
    // first header and has no header line. A removed section stays as an empty block so that
    // the index of every other block holds.
    struct Block {
        std::vector<Line> lines;  // lines[0] is the header, except in the first block
        int nextSameName = -1;    // the next block whose header names the same section
        bool removed = false;
        // Keys of a large section, made on its first lookup: a few keys are faster to scan.
        mutable QHash<Name, int> keyAt;
        mutable bool keyAtValid = false;
    };

    static Line makeLine(QByteArray raw, QString& currentSection);
    static int findKey(const Block& block, const QString& key);

    int findBlock(const QString& section) const;
    Block* lastBlock();  // the last block that has lines
    QByteArray newLineEnd() const;
    void appendBlock(Block block);

    std::vector<Block> m_blocks;
    QHash<Name, int> m_firstNamed;  // section name -> its first block
    size_t m_lastWithLines = 0;           // no block after it has lines
    mutable size_t m_firstWithLines = 0;  // no block before it has lines
};

} // namespace common
