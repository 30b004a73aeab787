#include "common/IniFile.h"

#include <QFile>
#include <QSaveFile>
#include <QTextStream>

namespace common {

namespace {

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

IniFile::IniFile(QString path)
    : m_path(std::move(path))
{
    reload();
}

void IniFile::reload()
{
    m_lines.clear();
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QString contents = QString::fromUtf8(file.readAll());
    QString currentSection;
    const QStringList rawLines = contents.split(QLatin1Char('\n'));
    for (int i = 0; i < rawLines.size(); ++i) {
        QString text = rawLines[i];
        if (text.endsWith(QLatin1Char('\r')))
            text.chop(1);
        if (i == rawLines.size() - 1 && text.isEmpty())
            break; // the newline that ends the last line
        Line line{text, false, {}, {}, {}};
        const QString trimmed = text.trimmed();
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
        m_lines.push_back(std::move(line));
    }
}

int IniFile::findSection(const QString& section) const
{
    for (size_t i = 0; i < m_lines.size(); ++i)
        if (!m_lines[i].section.isEmpty() && sameName(m_lines[i].section, section))
            return int(i);
    return -1;
}

int IniFile::sectionEnd(int headerIndex) const
{
    int i = headerIndex + 1;
    while (i < int(m_lines.size()) && !m_lines[size_t(i)].header)
        ++i;
    return i;
}

int IniFile::findKey(const QString& section, const QString& key) const
{
    const int header = findSection(section);
    if (header < 0)
        return -1;
    const int end = sectionEnd(header);
    for (int i = header + 1; i < end; ++i)
        if (!m_lines[size_t(i)].key.isEmpty() && sameName(m_lines[size_t(i)].key, key))
            return i;
    return -1;
}

QString IniFile::readString(const QString& section, const QString& key, const QString& defaultValue) const
{
    const int i = findKey(section, key);
    return i < 0 ? defaultValue : m_lines[size_t(i)].value;
}

int IniFile::readInteger(const QString& section, const QString& key, int defaultValue) const
{
    const int i = findKey(section, key);
    if (i < 0)
        return defaultValue;
    bool ok = false;
    const int value = m_lines[size_t(i)].value.toInt(&ok, 10);
    return ok ? value : defaultValue;
}

bool IniFile::readBool(const QString& section, const QString& key, bool defaultValue) const
{
    const int i = findKey(section, key);
    if (i < 0)
        return defaultValue;
    bool ok = false;
    const long long value = m_lines[size_t(i)].value.toLongLong(&ok, 10);
    return ok ? value != 0 : defaultValue;
}

bool IniFile::hasKey(const QString& section, const QString& key) const
{
    return findKey(section, key) >= 0;
}

QStringList IniFile::sections() const
{
    QStringList result;
    for (const Line& line : m_lines)
        if (!line.section.isEmpty())
            result << line.section;
    return result;
}

QStringList IniFile::keys(const QString& section) const
{
    QStringList result;
    const int header = findSection(section);
    if (header < 0)
        return result;
    for (int i = header + 1; i < sectionEnd(header); ++i)
        if (!m_lines[size_t(i)].key.isEmpty())
            result << m_lines[size_t(i)].key;
    return result;
}

bool IniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    std::vector<Line> before = m_lines;
    Line keyLine{key + QLatin1Char('=') + value, false, {}, key, value.trimmed()};
    const int existing = findKey(section, key);
    if (existing >= 0) {
        // Keep the name as the file spells it.
        const QString& name = m_lines[size_t(existing)].key;
        keyLine.text = name + QLatin1Char('=') + value;
        keyLine.key = name;
        m_lines[size_t(existing)] = keyLine;
    } else {
        int header = findSection(section);
        if (header < 0) {
            if (!m_lines.empty() && !m_lines.back().text.trimmed().isEmpty())
                m_lines.push_back(Line{});
            m_lines.push_back(Line{QLatin1Char('[') + section + QLatin1Char(']'), true, section, {}, {}});
            m_lines.push_back(keyLine);
        } else {
            // After the section's last key, before trailing blank lines.
            int at = sectionEnd(header);
            while (at > header + 1 && m_lines[size_t(at - 1)].text.trimmed().isEmpty())
                --at;
            m_lines.insert(m_lines.begin() + at, keyLine);
        }
    }
    if (m_inBatch)
        return true;
    if (persist(m_lines))
        return true;
    m_lines = std::move(before);
    return false;
}

bool IniFile::writeInteger(const QString& section, const QString& key, int value)
{
    return writeString(section, key, QString::number(value));
}

bool IniFile::writeBool(const QString& section, const QString& key, bool value)
{
    return writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool IniFile::removeKey(const QString& section, const QString& key)
{
    const int i = findKey(section, key);
    if (i < 0)
        return true;
    std::vector<Line> before = m_lines;
    m_lines.erase(m_lines.begin() + i);
    if (m_inBatch || persist(m_lines))
        return true;
    m_lines = std::move(before);
    return false;
}

bool IniFile::removeSection(const QString& section)
{
    const int header = findSection(section);
    if (header < 0)
        return true;
    std::vector<Line> before = m_lines;
    m_lines.erase(m_lines.begin() + header, m_lines.begin() + sectionEnd(header));
    if (m_inBatch || persist(m_lines))
        return true;
    m_lines = std::move(before);
    return false;
}

void IniFile::beginBatch()
{
    if (!m_inBatch)
        m_batchStart = m_lines;
    m_inBatch = true;
}

bool IniFile::commitBatch()
{
    if (!m_inBatch)
        return true;
    m_inBatch = false;
    if (persist(m_lines)) {
        m_batchStart.clear();
        return true;
    }
    m_lines = std::move(m_batchStart);
    m_batchStart.clear();
    return false;
}

bool IniFile::persist(std::vector<Line> lines)
{
    QString contents;
    for (const Line& line : lines)
        contents += line.text + QLatin1Char('\n');
    // QSaveFile writes a temporary file beside the target, flushes it to disk and renames it
    // over the target on commit; on any failure the target is untouched.
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly)) {
        m_error = file.errorString();
        return false;
    }
    const QByteArray bytes = contents.toUtf8();
    if (file.write(bytes) != bytes.size()) {
        m_error = file.errorString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        m_error = file.errorString();
        return false;
    }
    m_error.clear();
    return true;
}

} // namespace common
