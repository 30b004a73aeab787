#include "common/IniLines.h"

#include <QStringDecoder>

#include <algorithm>

namespace common {

namespace {

// UTF-8 where the bytes are valid UTF-8; older files and other programs write Latin-1.
QString decodeLine(QByteArrayView bytes)
{
    // Most lines are ASCII, which reads the same either way and needs no decoder.
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return QString::fromLatin1(bytes);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    return utf8.hasError() ? QString::fromLatin1(bytes) : text;
}

QByteArray lineEnd(const QByteArray& raw)
{
    if (raw.endsWith("\r\n"))
        return QByteArrayLiteral("\r\n");
    if (raw.endsWith('\n'))
        return QByteArrayLiteral("\n");
    return {};
}

bool isBlank(const QByteArray& raw)
{
    return decodeLine(raw).trimmed().isEmpty();
}

} // namespace

IniLines::Line IniLines::makeLine(QByteArray raw, QString& currentSection)
{
    Line line;
    const QString trimmed = decodeLine(QByteArrayView(raw).chopped(lineEnd(raw).size())).trimmed();
    line.raw = std::move(raw);
    if (trimmed.startsWith(QLatin1Char('[')) && trimmed.contains(QLatin1Char(']'))) {
        line.header = true;
        line.section = trimmed.mid(1, trimmed.indexOf(QLatin1Char(']')) - 1).trimmed();
        // Keys under a nameless "[]" header belong to no section.
        currentSection = line.section.isEmpty() ? QString() : line.section;
    } else if (!trimmed.startsWith(QLatin1Char(';')) && trimmed.contains(QLatin1Char('='))
               && !currentSection.isNull()) {
        const int eq = trimmed.indexOf(QLatin1Char('='));
        line.key = trimmed.left(eq).trimmed();
        line.value = trimmed.mid(eq + 1).trimmed();
    }
    return line;
}

size_t qHash(const IniLines::Name& name, size_t seed) noexcept
{
    // Consistent with a case-insensitive compare: each UTF-16 unit counts as its folded ASCII
    // letter where it folds to one (the Kelvin sign to k as well), every other unit the same.
    size_t hash = seed ^ size_t(name.text.size());
    for (QChar c : name.text) {
        char16_t unit = c.unicode();
        if (unit >= 0x80)
            unit = QChar::toCaseFolded(unit);
        if (unit >= 'A' && unit <= 'Z')
            unit = char16_t(unit + ('a' - 'A'));
        hash = hash * 31 + (unit < 0x80 ? unit : 0x80);
    }
    // Spread short names such as "17" and "18" over the whole range, as probing wants.
    hash ^= hash >> 33;
    hash *= 0xff51afd7ed558ccdULL;
    hash ^= hash >> 33;
    return hash;
}

namespace {
constexpr size_t SmallBlock = 32;  // lines a lookup scans rather than hashes
} // namespace

int IniLines::findKey(const Block& block, const QString& key)
{
    if (block.lines.size() <= SmallBlock) {
        for (size_t i = 0; i < block.lines.size(); ++i) {
            const QString& name = block.lines[i].key;
            if (!name.isEmpty() && name.compare(key, Qt::CaseInsensitive) == 0)
                return int(i);
        }
        return -1;
    }
    if (!block.keyAtValid) {
        block.keyAt.clear();
        for (int i = 0; i < int(block.lines.size()); ++i) {
            const QString& name = block.lines[size_t(i)].key;
            if (!name.isEmpty() && !block.keyAt.contains(Name{name}))
                block.keyAt.insert(Name{name}, i);
        }
        block.keyAtValid = true;
    }
    return block.keyAt.value(Name{key}, -1);
}

void IniLines::appendBlock(Block block)
{
    const QString& name = block.lines.front().section;
    const int index = int(m_blocks.size());
    m_blocks.push_back(std::move(block));
    m_lastWithLines = m_blocks.size() - 1;
    if (name.isEmpty())
        return;
    const auto first = m_firstNamed.constFind(Name{name});
    if (first == m_firstNamed.cend()) {
        m_firstNamed.insert(Name{name}, index);
        return;
    }
    int last = *first;
    while (m_blocks[size_t(last)].nextSameName >= 0)
        last = m_blocks[size_t(last)].nextSameName;
    m_blocks[size_t(last)].nextSameName = index;
}

IniLines IniLines::parse(const QByteArray& bytes)
{
    IniLines result;
    QString currentSection;
    Block current;
    bool inHeaderBlock = false;
    auto finish = [&] {
        if (inHeaderBlock)
            result.appendBlock(std::move(current));
        else
            result.m_blocks.front() = std::move(current);
        current = Block{};
    };
    qsizetype start = 0;
    while (start < bytes.size()) {
        const qsizetype newline = bytes.indexOf('\n', start);
        const qsizetype end = newline < 0 ? bytes.size() : newline + 1;
        Line line = makeLine(bytes.mid(start, end - start), currentSection);
        if (line.header) {
            finish();
            inHeaderBlock = true;
        }
        current.lines.push_back(std::move(line));
        start = end;
    }
    finish();
    return result;
}

QByteArray IniLines::bytes() const
{
    QByteArray out;
    for (const Block& block : m_blocks)
        for (const Line& line : block.lines)
            out += line.raw;
    return out;
}

int IniLines::findBlock(const QString& section) const
{
    return m_firstNamed.value(Name{section}, -1);
}

const QString* IniLines::value(const QString& section, const QString& key) const
{
    const int at = findBlock(section);
    if (at < 0)
        return nullptr;
    const Block& block = m_blocks[size_t(at)];
    const int line = findKey(block, key);
    return line < 0 ? nullptr : &block.lines[size_t(line)].value;
}

QStringList IniLines::sections() const
{
    QStringList result;
    for (const Block& block : m_blocks)
        if (!block.removed && !block.lines.empty() && !block.lines.front().section.isEmpty())
            result << block.lines.front().section;
    return result;
}

QStringList IniLines::keys(const QString& section) const
{
    QStringList result;
    const int at = findBlock(section);
    if (at < 0)
        return result;
    for (const Line& line : m_blocks[size_t(at)].lines)
        if (!line.key.isEmpty())
            result << line.key;
    return result;
}

// Blocks only ever lose their lines or are added at the end, so the first and the last block
// that have lines move one way only: the hints below make a run of removed sections cost its
// length once, not once a change.
IniLines::Block* IniLines::lastBlock()
{
    while (m_lastWithLines > 0 && m_blocks[m_lastWithLines].lines.empty())
        --m_lastWithLines;
    Block& block = m_blocks[m_lastWithLines];
    return block.lines.empty() ? nullptr : &block;
}

QByteArray IniLines::newLineEnd() const
{
    while (m_firstWithLines + 1 < m_blocks.size() && m_blocks[m_firstWithLines].lines.empty())
        ++m_firstWithLines;
    const Block& block = m_blocks[m_firstWithLines];
    const QByteArray eol = block.lines.empty() ? QByteArray() : lineEnd(block.lines.front().raw);
    return eol.isEmpty() ? QByteArrayLiteral("\n") : eol;
}

void IniLines::apply(const Change& change)
{
    const int at = findBlock(change.section);
    if (change.wholeSection) {
        if (at < 0)
            return;
        Block& block = m_blocks[size_t(at)];
        block.lines.clear();
        block.keyAt.clear();
        block.keyAtValid = false;
        block.removed = true;
        if (block.nextSameName >= 0)
            m_firstNamed[Name{change.section}] = block.nextSameName;
        else
            m_firstNamed.remove(Name{change.section});
        return;
    }
    Block* block = at < 0 ? nullptr : &m_blocks[size_t(at)];
    const int existing = block ? findKey(*block, change.key) : -1;
    const bool hasKey = existing >= 0;
    if (!change.value) {
        if (hasKey) {
            block->lines.erase(block->lines.begin() + existing);
            block->keyAtValid = false;
        }
        return;
    }
    // Lines made here are parsed as lying inside a section (any name but a null one will do).
    QString inSection = QStringLiteral("");
    if (hasKey) {
        // Keep the name as the file spells it, and the line's own line end.
        Line& line = block->lines[size_t(existing)];
        const QByteArray ownEnd = lineEnd(line.raw);
        line = makeLine((line.key + QLatin1Char('=') + *change.value).toUtf8() + ownEnd, inSection);
        return;
    }
    const QByteArray eol = newLineEnd();
    Block* last = lastBlock();
    if (last && lineEnd(last->lines.back().raw).isEmpty())
        last->lines.back().raw += eol;  // the last line had no line end; the new ones follow it
    Line keyLine = makeLine((change.key + QLatin1Char('=') + *change.value).toUtf8() + eol, inSection);
    if (!block) {
        if (last && !isBlank(last->lines.back().raw))
            last->lines.push_back(makeLine(eol, inSection));
        Block added;
        QString section;
        added.lines.push_back(makeLine((QLatin1Char('[') + change.section + QLatin1Char(']')).toUtf8() + eol, section));
        added.lines.push_back(std::move(keyLine));
        appendBlock(std::move(added));
        return;
    }
    // After the section's last key, before trailing blank lines; only blank lines follow, so
    // the index of every key stays as it is.
    int insertAt = int(block->lines.size());
    while (insertAt > 1 && isBlank(block->lines[size_t(insertAt - 1)].raw))
        --insertAt;
    if (block->keyAtValid)
        block->keyAt.insert(Name{keyLine.key}, insertAt);  // the key was not there
    block->lines.insert(block->lines.begin() + insertAt, std::move(keyLine));
}

} // namespace common
