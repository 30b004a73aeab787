#include "common/IniFile.h"

#include <QFile>
#include <QLockFile>
#include <QSaveFile>
#include <QStringDecoder>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace common {

namespace {

// Another program holds the lock only while it rewrites the file: milliseconds.
constexpr int LOCK_WAIT_MS = 3000;

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// UTF-8 where the bytes are valid UTF-8; older files and other programs write Latin-1.
QString decodeLine(const QByteArray& bytes)
{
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

} // namespace

IniFile::IniFile(QString path)
    : m_path(std::move(path))
{
    reload();
}

bool IniFile::readFile(QByteArray& bytes, bool& exists, QString& error) const
{
    bytes.clear();
    exists = false;
    // Opened without blocking and checked before reading: a FIFO would wait for a writer forever.
    const QByteArray native = QFile::encodeName(m_path);
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return true;
        error = QStringLiteral("cannot read %1: %2").arg(m_path, QString::fromLocal8Bit(strerror(errno)));
        return false;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        error = QStringLiteral("%1 is not a regular file").arg(m_path);
        return false;
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        error = QStringLiteral("cannot read %1").arg(m_path);
        return false;
    }
    bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        error = QStringLiteral("cannot read %1: %2").arg(m_path, file.errorString());
        return false;
    }
    exists = true;
    return true;
}

void IniFile::reload()
{
    QByteArray bytes;
    bool exists = false;
    QString error;
    m_lines = readFile(bytes, exists, error) ? parse(bytes) : std::vector<Line>{};
}

IniFile::Line IniFile::makeLine(QByteArray raw, QString& currentSection)
{
    Line line;
    QByteArray body = raw;
    body.chop(lineEnd(raw).size());
    line.raw = std::move(raw);
    const QString trimmed = decodeLine(body).trimmed();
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

std::vector<IniFile::Line> IniFile::parse(const QByteArray& bytes)
{
    std::vector<Line> lines;
    QString currentSection;
    qsizetype start = 0;
    while (start < bytes.size()) {
        const qsizetype newline = bytes.indexOf('\n', start);
        const qsizetype end = newline < 0 ? bytes.size() : newline + 1;
        lines.push_back(makeLine(bytes.mid(start, end - start), currentSection));
        start = end;
    }
    return lines;
}

int IniFile::findSection(const std::vector<Line>& lines, const QString& section)
{
    for (size_t i = 0; i < lines.size(); ++i)
        if (!lines[i].section.isEmpty() && sameName(lines[i].section, section))
            return int(i);
    return -1;
}

int IniFile::sectionEnd(const std::vector<Line>& lines, int headerIndex)
{
    int i = headerIndex + 1;
    while (i < int(lines.size()) && !lines[size_t(i)].header)
        ++i;
    return i;
}

int IniFile::findKey(const std::vector<Line>& lines, const QString& section, const QString& key)
{
    const int header = findSection(lines, section);
    if (header < 0)
        return -1;
    const int end = sectionEnd(lines, header);
    for (int i = header + 1; i < end; ++i)
        if (!lines[size_t(i)].key.isEmpty() && sameName(lines[size_t(i)].key, key))
            return i;
    return -1;
}

// Changes the lines for one key; every other line keeps its bytes. New lines take the line end
// the file already uses (its first line's), LF in a new file.
void IniFile::apply(std::vector<Line>& lines, const Change& change)
{
    if (change.wholeSection) {
        const int header = findSection(lines, change.section);
        if (header >= 0)
            lines.erase(lines.begin() + header, lines.begin() + sectionEnd(lines, header));
        return;
    }
    const int existing = findKey(lines, change.section, change.key);
    if (!change.value) {
        if (existing >= 0)
            lines.erase(lines.begin() + existing);
        return;
    }
    QByteArray eol = lines.empty() ? QByteArray() : lineEnd(lines.front().raw);
    if (eol.isEmpty())
        eol = QByteArrayLiteral("\n");
    // Lines made here are parsed as lying inside a section (any name but a null one will do).
    QString inSection = QStringLiteral("");
    if (existing >= 0) {
        // Keep the name as the file spells it, and the line's own line end.
        Line& line = lines[size_t(existing)];
        const QByteArray ownEnd = lineEnd(line.raw);
        line = makeLine((line.key + QLatin1Char('=') + *change.value).toUtf8() + ownEnd, inSection);
        return;
    }
    if (!lines.empty() && lineEnd(lines.back().raw).isEmpty())
        lines.back().raw += eol;  // the last line had no line end; the new ones follow it
    const Line keyLine = makeLine((change.key + QLatin1Char('=') + *change.value).toUtf8() + eol, inSection);
    const int header = findSection(lines, change.section);
    if (header < 0) {
        if (!lines.empty() && !decodeLine(lines.back().raw).trimmed().isEmpty())
            lines.push_back(makeLine(eol, inSection));
        QString section;
        lines.push_back(makeLine((QLatin1Char('[') + change.section + QLatin1Char(']')).toUtf8() + eol, section));
        lines.push_back(keyLine);
        return;
    }
    // After the section's last key, before trailing blank lines.
    int at = sectionEnd(lines, header);
    while (at > header + 1 && decodeLine(lines[size_t(at - 1)].raw).trimmed().isEmpty())
        --at;
    lines.insert(lines.begin() + at, keyLine);
}

QString IniFile::readString(const QString& section, const QString& key, const QString& defaultValue) const
{
    const int i = findKey(m_lines, section, key);
    return i < 0 ? defaultValue : m_lines[size_t(i)].value;
}

int IniFile::readInteger(const QString& section, const QString& key, int defaultValue) const
{
    const int i = findKey(m_lines, section, key);
    if (i < 0)
        return defaultValue;
    bool ok = false;
    const int value = m_lines[size_t(i)].value.toInt(&ok, 10);
    return ok ? value : defaultValue;
}

bool IniFile::readBool(const QString& section, const QString& key, bool defaultValue) const
{
    const int i = findKey(m_lines, section, key);
    if (i < 0)
        return defaultValue;
    bool ok = false;
    const long long value = m_lines[size_t(i)].value.toLongLong(&ok, 10);
    return ok ? value != 0 : defaultValue;
}

bool IniFile::hasKey(const QString& section, const QString& key) const
{
    return findKey(m_lines, section, key) >= 0;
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
    const int header = findSection(m_lines, section);
    if (header < 0)
        return result;
    for (int i = header + 1; i < sectionEnd(m_lines, header); ++i)
        if (!m_lines[size_t(i)].key.isEmpty())
            result << m_lines[size_t(i)].key;
    return result;
}

bool IniFile::change(const Change& change)
{
    if (m_inBatch) {
        apply(m_lines, change);
        m_pending.push_back(change);
        return true;
    }
    return persist({change});
}

bool IniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    return change(Change{section, key, value});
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
    return change(Change{section, key, std::nullopt});
}

bool IniFile::removeSection(const QString& section)
{
    return change(Change{section, {}, std::nullopt, true});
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
    std::vector<Change> changes = std::move(m_pending);
    m_pending.clear();
    if (persist(changes)) {
        m_batchStart.clear();
        return true;
    }
    m_lines = std::move(m_batchStart);
    m_batchStart.clear();
    return false;
}

bool IniFile::persist(const std::vector<Change>& changes)
{
    QLockFile lock(m_path + QStringLiteral(".lock"));
    if (!lock.tryLock(LOCK_WAIT_MS)) {
        m_error = lock.error() == QLockFile::LockFailedError
                      ? QStringLiteral("%1 is being written by another program").arg(m_path)
                      : QStringLiteral("cannot lock %1").arg(m_path);
        return false;
    }
    QByteArray before;
    bool exists = false;
    if (!readFile(before, exists, m_error))
        return false;
    std::vector<Line> lines = parse(before);
    for (const Change& change : changes)
        apply(lines, change);
    QByteArray bytes;
    for (const Line& line : lines)
        bytes += line.raw;
    if (bytes == before && (exists || bytes.isEmpty())) {
        m_lines = std::move(lines);
        m_error.clear();
        return true;
    }
    // QSaveFile writes a temporary file beside the target, flushes it to disk and renames it
    // over the target on commit; on any failure the target is untouched.
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly)) {
        m_error = file.errorString();
        return false;
    }
    if (file.write(bytes) != bytes.size()) {
        m_error = file.errorString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        m_error = file.errorString();
        return false;
    }
    m_lines = std::move(lines);
    m_error.clear();
    return true;
}

} // namespace common
