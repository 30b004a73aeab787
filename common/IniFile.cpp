/*
 * Keeps a parsed copy of a settings file in memory and writes changes back under a lock file with
 * an atomic replacement. Reads answer from m_lines. Each write goes through change(), which either
 * queues it inside a batch or calls persist() at once. persist() locks, re-reads the file, reuses
 * the in-memory result only when the file still matches m_basis, and replaces the file only when
 * the new bytes differ from the old.
 */
#include "common/IniFile.h"

#include <QFile>
#include <QLockFile>
#include <QSaveFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace common {

namespace {

// Another program holds the lock only while it rewrites the file: milliseconds.
constexpr int LOCK_WAIT_MS = 3000;

} // namespace

IniFile::IniFile(QString path)
    : m_path(std::move(path))
{
    // A file that cannot be read parses as empty, so the object starts with no sections.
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
        // A missing file or folder is not an error: the function succeeds with exists left false.
        if (errno == ENOENT || errno == ENOTDIR)
            return true;
        error = QStringLiteral("cannot read %1: %2").arg(m_path, QString::fromLocal8Bit(strerror(errno)));
        return false;
    }
    struct stat info {};
    // A FIFO, device or folder fails the read. reload() then treats it as empty, and persist()
    // refuses to write.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        error = QStringLiteral("%1 is not a regular file").arg(m_path);
        return false;
    }
    QFile file;
    // AutoCloseHandle hands the descriptor to QFile, which closes it. The descriptor is closed by
    // hand only when QFile never took it.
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
    // The reason for a failed read is dropped here, and both the lines and the basis end up empty.
    if (!readFile(bytes, exists, error))
        bytes.clear();
    m_lines = IniLines::parse(bytes);
    m_basis = bytes;
}

QString IniFile::readString(const QString& section, const QString& key, const QString& defaultValue) const
{
    const QString* value = m_lines.value(section, key);
    return value ? *value : defaultValue;
}

int IniFile::readInteger(const QString& section, const QString& key, int defaultValue) const
{
    const QString* text = m_lines.value(section, key);
    if (!text)
        return defaultValue;
    bool ok = false;
    const int value = text->toInt(&ok, 10);
    return ok ? value : defaultValue;
}

bool IniFile::readBool(const QString& section, const QString& key, bool defaultValue) const
{
    const QString* text = m_lines.value(section, key);
    if (!text)
        return defaultValue;
    bool ok = false;
    // Parsing as long long lets values beyond int range still count, so "4294967296" reads as
    // true.
    const long long value = text->toLongLong(&ok, 10);
    return ok ? value != 0 : defaultValue;
}

bool IniFile::hasKey(const QString& section, const QString& key) const
{
    return m_lines.value(section, key) != nullptr;
}

QStringList IniFile::sections() const
{
    return m_lines.sections();
}

QStringList IniFile::keys(const QString& section) const
{
    return m_lines.keys(section);
}

bool IniFile::change(const Change& change)
{
    if (m_inBatch) {
        // Inside a batch the change is applied to memory at once, so reads see it before the
        // commit.
        m_lines.apply(change);
        m_pending.push_back(change);
        return true;
    }
    return persist({change}, false);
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
    // The snapshot is taken only on the first beginBatch(); a repeated call keeps it, and a single
    // commit ends the batch.
    if (!m_inBatch)
        m_batchStart = m_lines;
    m_inBatch = true;
}

bool IniFile::commitBatch()
{
    if (!m_inBatch)
        return true;
    m_inBatch = false;
    // The queue is emptied before writing, so a failed commit does not keep the changes for
    // another try.
    std::vector<Change> changes = std::move(m_pending);
    m_pending.clear();
    if (persist(changes, true)) {
        m_batchStart = {};
        return true;
    }
    m_lines = std::move(m_batchStart);
    m_batchStart = {};
    return false;
}

bool IniFile::persist(const std::vector<Change>& changes, bool inMemoryAlready)
{
    // The lock is a file beside the settings file; tryLock() waits up to LOCK_WAIT_MS for another
    // holder.
    QLockFile lock(m_path + QStringLiteral(".lock"));
    if (!lock.tryLock(LOCK_WAIT_MS)) {
        m_error = lock.error() == QLockFile::LockFailedError
                      ? QStringLiteral("%1 is being written by another program").arg(m_path)
                      : QStringLiteral("cannot lock %1").arg(m_path);
        return false;
    }
    QByteArray before;
    bool exists = false;
    // A failed re-read fails the write, and m_error receives its reason.
    if (!readFile(before, exists, m_error))
        return false;
    // When the file is as this object last read or wrote it, the changes already applied in
    // memory are the result; otherwise they go onto the file as it now stands.
    IniLines lines;
    if (inMemoryAlready && before == m_basis) {
        // m_lines is moved rather than copied.
        lines = std::move(m_lines);
    } else {
        lines = IniLines::parse(before);
        for (const Change& change : changes)
            lines.apply(change);
    }
    const QByteArray bytes = lines.bytes();
    // Nothing is written when the bytes are unchanged. A missing file is created only when there
    // is something to put in it, so removing a key from a missing file writes nothing.
    if (bytes == before && (exists || bytes.isEmpty())) {
        m_lines = std::move(lines);
        m_basis = bytes;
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
        // cancelWriting() discards the temporary file, leaving the target as it was.
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        m_error = file.errorString();
        return false;
    }
    // Memory and basis are updated only after the replacement succeeded.
    m_lines = std::move(lines);
    m_basis = bytes;
    m_error.clear();
    return true;
}

} // namespace common
