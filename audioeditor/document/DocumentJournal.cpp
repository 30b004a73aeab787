/*
 * Records a document's state in a journal file beside its scratch file, so unsaved work can be
 * rebuilt after a crash. serialise writes a little-endian record (header, each channel's block
 * slots, markers) closed by a 64-bit FNV-1a checksum. parse checks the magic and the checksum,
 * then every field's bounds through Reader, and stops at the first fault. write replaces the
 * journal through a ".new" file and rename. findOrphans lists journals whose scratch file no
 * running store has locked, and recover copies their blocks into a new store, moving a damaged
 * journal aside as ".damaged".
 */
#include "audioeditor/document/DocumentJournal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <unordered_map>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace audioeditor {

namespace {

constexpr char kMagic[8] = {'O', 'R', 'V', 'E', 'J', 'R', 'N', '1'};
constexpr std::uint32_t kVersion = 1;
constexpr std::uint32_t kMaxChannels = 64;
// A text length above 1 MiB (1,048,576 bytes) is treated as damage.
constexpr std::uint32_t kMaxStringBytes = 1 << 20;

std::uint64_t fnv1a(const char* data, qsizetype size)
{
    // The 64-bit FNV-1a hash of every byte, used to detect a journal whose bytes changed after
    // writing.
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (qsizetype i = 0; i < size; ++i) {
        hash ^= std::uint8_t(data[i]);
        hash *= 0x100000001b3ull;
    }
    return hash;
}

class Writer {
public:
    QByteArray bytes;
    template <typename T>
    void put(T value)
    {
        // Writes sizeof(T) bytes least significant first, whatever the host byte order. A negative
        // value keeps its two's-complement bits, so an int32 of -1 becomes ff ff ff ff.
        for (std::size_t i = 0; i < sizeof(T); ++i)
            bytes.append(char((std::uint64_t(value) >> (8 * i)) & 0xff));
    }
    void put(const QString& text)
    {
        const QByteArray utf8 = text.toUtf8();
        // A text is stored as a 32-bit UTF-8 byte length followed by the bytes.
        put(std::uint32_t(utf8.size()));
        bytes.append(utf8);
    }
};

// Reads fields in order; the first fault stops it and keeps its offset.
class Reader {
public:
    explicit Reader(const QByteArray& bytes, qsizetype end) : m_bytes(bytes), m_end(end) {}
    bool failed() const { return !m_error.isEmpty(); }
    qsizetype offset() const { return m_at; }
    const QString& error() const { return m_error; }
    qsizetype errorOffset() const { return m_errorAt; }
    void fail(const QString& why)
    {
        if (!failed()) {
            m_error = why;
            m_errorAt = m_at;
        }
    }
    template <typename T>
    T get()
    {
        // After a fault, every get returns T() without reading, so a caller can read many fields
        // and test failed() once.
        if (failed() || m_end - m_at < qsizetype(sizeof(T))) {
            fail(QStringLiteral("the journal ends early"));
            return T();
        }
        std::uint64_t v = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i)
            v |= std::uint64_t(std::uint8_t(m_bytes[m_at + qsizetype(i)])) << (8 * i);
        m_at += qsizetype(sizeof(T));
        // T(v) keeps the low bytes, which gives a signed type its stored value back.
        return T(v);
    }
    QString text()
    {
        const auto size = get<std::uint32_t>();
        if (failed())
            return {};
        // The length is compared with the bytes left before anything is copied, so a damaged
        // length cannot read past `end`.
        if (size > kMaxStringBytes || qsizetype(size) > m_end - m_at) {
            fail(QStringLiteral("a text runs past the journal's end"));
            return {};
        }
        const QString out = QString::fromUtf8(m_bytes.constData() + m_at, qsizetype(size));
        m_at += qsizetype(size);
        return out;
    }

private:
    const QByteArray& m_bytes;
    qsizetype m_end;
    qsizetype m_at = 0;
    QString m_error;
    qsizetype m_errorAt = -1;
};

bool readAt(int fd, char* data, std::size_t size, off_t at)
{
    // Loops over short reads and retries on EINTR; end of file or an error returns false.
    while (size > 0) {
        const ssize_t n = ::pread(fd, data, size, at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= std::size_t(n);
        at += n;
    }
    return true;
}

} // namespace

std::int64_t DocumentJournal::Contents::frames() const
{
    std::int64_t total = 0;
    // Only the first channel is summed, because parse has already required all channels to be the
    // same length. No channels gives 0.
    if (!channels.empty())
        for (const BlockRecord& b : channels.front())
            total += b.frames;
    return total;
}

QByteArray DocumentJournal::serialise(const DocumentState& state, const QString& fileName)
{
    Writer w;
    w.bytes.append(kMagic, sizeof(kMagic));
    w.put(kVersion);
    w.put(fileName);
    w.put(std::uint32_t(state.sampleRate));
    w.put(std::uint32_t(state.channels.size()));
    w.put(std::int64_t(state.selStart));
    w.put(std::int64_t(state.selEnd));
    w.put(std::int32_t(state.currentMarker));
    for (const Sequence& channel : state.channels) {
        w.put(std::uint32_t(channel.blocks().size()));
        for (const BlockPtr& b : channel.blocks()) {
            w.put(b->slotUnit());
            // slotBytes divided by the unit size is the unit count (1 or 2), which parse limits to
            // that range.
            w.put(std::uint32_t(b->slotBytes() / BlockStore::kUnitBytes));
            w.put(std::uint8_t(b->format() == SampleFormat::Int16 ? 0 : 1));
            w.put(std::uint32_t(b->frames()));
        }
    }
    w.put(std::uint32_t(state.markers.size()));
    for (const Marker& m : state.markers) {
        w.put(std::int64_t(m.start));
        w.put(std::int64_t(m.length));
        w.put(m.label);
        w.put(m.note);
        w.put(m.text);
        for (const std::int32_t v : m.values)
            w.put(v);
    }
    // The checksum covers every byte before it and is always the last 8 bytes.
    w.put(fnv1a(w.bytes.constData(), w.bytes.size()));
    return w.bytes;
}

DocumentJournal::Parsed DocumentJournal::parse(const QByteArray& bytes)
{
    Parsed out;
    // Anything shorter than the magic plus the 8-byte checksum (16 bytes) is rejected at offset 0.
    if (bytes.size() < qsizetype(sizeof(kMagic) + 8) || std::memcmp(bytes.constData(), kMagic, sizeof(kMagic)) != 0) {
        out.errorOffset = 0;
        out.error = QStringLiteral("not an editor journal");
        return out;
    }
    const qsizetype bodyEnd = bytes.size() - 8;
    std::uint64_t stored = 0;
    for (int i = 0; i < 8; ++i)
        stored |= std::uint64_t(std::uint8_t(bytes[bodyEnd + i])) << (8 * i);
    if (stored != fnv1a(bytes.constData(), bodyEnd)) {
        out.errorOffset = bodyEnd;
        out.error = QStringLiteral("the checksum does not match");
        return out;
    }

    Reader r(bytes, bodyEnd);
    // The 8 magic bytes are skipped as one 64-bit read.
    r.get<std::uint64_t>(); // the magic, checked above
    if (r.get<std::uint32_t>() != kVersion)
        r.fail(QStringLiteral("a journal version this program does not know"));
    Contents& c = out.contents;
    c.fileName = r.text();
    c.sampleRate = int(r.get<std::uint32_t>());
    const auto channels = r.get<std::uint32_t>();
    // Checked only when the reads so far succeeded, so the fault reported is always the first one
    // found.
    if (!r.failed() && (channels < 1 || channels > kMaxChannels || c.sampleRate < 1))
        r.fail(QStringLiteral("an impossible channel count or sample rate"));
    c.selStart = r.get<std::int64_t>();
    c.selEnd = r.get<std::int64_t>();
    c.currentMarker = r.get<std::int32_t>();
    std::int64_t firstLength = -1;
    for (std::uint32_t ch = 0; ch < channels && !r.failed(); ++ch) {
        // Example: 1,000 blocks need 13,000 bytes; if fewer remain, the count itself is damaged.
        // This also keeps reserve() from taking a huge size.
        const auto count = r.get<std::uint32_t>();
        // 13 bytes a block: a count the rest of the journal cannot hold is damage.
        if (!r.failed() && std::int64_t(count) * 13 > bodyEnd - r.offset()) {
            r.fail(QStringLiteral("more blocks than the journal holds"));
            break;
        }
        std::vector<BlockRecord> blocks;
        blocks.reserve(count);
        std::int64_t length = 0;
        for (std::uint32_t i = 0; i < count && !r.failed(); ++i) {
            BlockRecord b;
            b.unit = r.get<std::uint32_t>();
            b.units = r.get<std::uint32_t>();
            const auto format = r.get<std::uint8_t>();
            b.frames = r.get<std::uint32_t>();
            b.format = format == 0 ? SampleFormat::Int16 : SampleFormat::Float32;
            // The frames must fit the slot: 65,536 float frames need 262,144 bytes, exactly two
            // units, and 65,537 would be refused by the frame limit.
            const std::int64_t bytesNeeded = std::int64_t(b.frames) * (format == 0 ? 2 : 4);
            if (!r.failed() && (format > 1 || b.frames < 1 || b.frames > std::uint32_t(SampleBlock::kMaxFrames) ||
                                b.units < 1 || b.units > 2 || bytesNeeded > std::int64_t(b.units) * BlockStore::kUnitBytes))
                r.fail(QStringLiteral("a block record that cannot be"));
            length += b.frames;
            blocks.push_back(b);
        }
        // Each channel is compared with the first, so any two channels of different length are
        // caught.
        if (!r.failed() && firstLength >= 0 && length != firstLength)
            r.fail(QStringLiteral("channels of different lengths"));
        firstLength = length;
        c.channels.push_back(std::move(blocks));
    }
    const auto markers = r.get<std::uint32_t>();
    // The same kind of bound as for blocks, at 44 bytes a marker.
    if (!r.failed() && std::int64_t(markers) * 44 > bodyEnd - r.offset())
        r.fail(QStringLiteral("more markers than the journal holds"));
    for (std::uint32_t i = 0; i < markers && !r.failed(); ++i) {
        Marker m;
        m.start = r.get<std::int64_t>();
        m.length = r.get<std::int64_t>();
        m.label = r.text();
        m.note = r.text();
        m.text = r.text();
        for (std::int32_t& v : m.values)
            v = r.get<std::int32_t>();
        // The end check is a subtraction so that large values cannot overflow; a marker may end
        // exactly at the audio's end.
        if (!r.failed() && (m.start < 0 || m.length < 0 || m.start > firstLength || m.length > firstLength - m.start))
            r.fail(QStringLiteral("a marker outside the audio"));
        c.markers.push_back(std::move(m));
    }
    // Every byte before the checksum must be consumed, or the layout does not match.
    if (!r.failed() && r.offset() != bodyEnd)
        r.fail(QStringLiteral("bytes after the last marker"));
    if (r.failed()) {
        out.errorOffset = r.errorOffset();
        out.error = r.error();
        // On any fault the contents are cleared, so no partly read journal escapes.
        out.contents = Contents();
        return out;
    }
    out.ok = true;
    return out;
}

bool DocumentJournal::write(const DocumentState& state, const QString& fileName, QString* error)
{
    // A state without a store has nothing to journal, and that counts as success.
    if (!state.store)
        return true;
    const QString path = state.store->journalPath();
    const QString fresh = path + QStringLiteral(".new");
    QFile file(fresh);
    const QByteArray bytes = serialise(state, fileName);
    // On a failed open, write or flush, the ".new" file is removed and the existing journal stays
    // untouched.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() || !file.flush()) {
        if (error)
            *error = QStringLiteral("Cannot write the journal %1: %2").arg(fresh, file.errorString());
        file.close();
        file.remove();
        return false;
    }
    file.close();
    // rename replaces the journal in one step, so a crash leaves either the old journal or the new
    // one whole.
    if (std::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(path).constData()) != 0) {
        if (error)
            *error = QStringLiteral("Cannot replace the journal %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        QFile::remove(fresh);
        return false;
    }
    return true;
}

void DocumentJournal::remove(const BlockStore& store)
{
    QFile::remove(store.journalPath());
}

std::vector<DocumentJournal::Orphan> DocumentJournal::findOrphans(const QString& folder)
{
    std::vector<Orphan> found;
    const QDir dir(BlockStore::scratchFolder(folder));
    // Scratch files nobody holds and no journal names hold nothing to recover: they go, so
    // crashes with nothing unsaved do not fill the folder.
    for (const QString& name : dir.entryList({QStringLiteral("orvane-edit-*.blocks")}, QDir::Files)) {
        const QString scratch = dir.filePath(name);
        if (BlockStore::isInUse(scratch))
            continue;
        const QString journal = BlockStore::journalPathFor(scratch);
        QFile::remove(journal + QStringLiteral(".new")); // a write the crash cut short
        // A scratch file that no store holds and no journal names has nothing to recover and is
        // deleted.
        if (!QFileInfo::exists(journal))
            QFile::remove(scratch);
    }
    const auto journals = dir.entryList({QStringLiteral("orvane-edit-*.journal")}, QDir::Files, QDir::Name);
    for (const QString& name : journals) {
        Orphan orphan;
        orphan.journalPath = dir.filePath(name);
        // chopped(8) drops ".journal", so "x.journal" pairs with "x.blocks".
        orphan.scratchPath = dir.filePath(name.chopped(8) + QStringLiteral(".blocks"));
        if (BlockStore::isInUse(orphan.scratchPath))
            continue; // a document open in a running program
        QFile file(orphan.journalPath);
        // Reads at most 64 MiB (67,108,864 bytes). An unreadable or damaged journal is still
        // listed, with default contents.
        const Parsed parsed = file.open(QIODevice::ReadOnly) ? parse(file.read(64 << 20)) : Parsed();
        if (parsed.ok)
            orphan.contents = parsed.contents;
        found.push_back(std::move(orphan)); // a damaged one too: recover() sets it aside
    }
    return found;
}

DocumentJournal::Recovered DocumentJournal::recover(const Orphan& orphan, const std::shared_ptr<BlockStore>& store)
{
    // Renames the journal to ".damaged" (replacing an older one) and throws JournalError, so the
    // code after each call runs only when nothing went wrong. The scratch file is left in place.
    const auto setAside = [&](const QString& why) {
        const QString aside = orphan.journalPath.chopped(8) + QStringLiteral(".damaged");
        QFile::remove(aside);
        QFile::rename(orphan.journalPath, aside);
        throw JournalError(QStringLiteral("The unsaved document could not be recovered (%1); its journal was kept as %2.")
                               .arg(why, aside)
                               .toStdString());
    };
    QFile file(orphan.journalPath);
    if (!file.open(QIODevice::ReadOnly))
        throw JournalError(QStringLiteral("Cannot read %1: %2").arg(orphan.journalPath, file.errorString()).toStdString());
    // The journal is parsed again here rather than taken from orphan.contents.
    const Parsed parsed = parse(file.read(64 << 20));
    file.close();
    if (!parsed.ok)
        setAside(QStringLiteral("%1 at byte %2").arg(parsed.error).arg(parsed.errorOffset));

    const int fd = ::open(QFile::encodeName(orphan.scratchPath).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        setAside(QStringLiteral("its scratch file is gone"));
    // The file's size lets each block record be checked before it is read.
    const std::int64_t scratchSize = QFileInfo(orphan.scratchPath).size();
    const Contents& c = parsed.contents;
    DocumentState state = DocumentState::empty(store, c.sampleRate, int(c.channels.size()));
    std::vector<char> bytes;
    std::unordered_map<std::uint32_t, BlockPtr> copied; // blocks shared between places stay shared
    QString fault;
    try {
        for (std::size_t ch = 0; ch < c.channels.size() && fault.isEmpty(); ++ch) {
            for (const BlockRecord& b : c.channels[ch]) {
                const std::int64_t size = std::int64_t(b.frames) * (b.format == SampleFormat::Int16 ? 2 : 4);
                // Example: unit 3 holding 65,536 int16 frames needs the file to reach 3 × 131,072
                // + 131,072 = 524,288 bytes.
                if (std::int64_t(b.unit) * BlockStore::kUnitBytes + size > scratchSize) {
                    fault = QStringLiteral("a block lies outside its scratch file");
                    break;
                }
                // A record with the same unit and frame count reuses the block already copied, so
                // a block shared between places or channels is copied once and stays shared.
                if (auto hit = copied.find(b.unit); hit != copied.end() && hit->second->frames() == int(b.frames)) {
                    state.channels[ch].append(hit->second);
                    continue;
                }
                bytes.resize(std::size_t(size));
                if (!readAt(fd, bytes.data(), bytes.size(), off_t(b.unit) * BlockStore::kUnitBytes)) {
                    fault = QStringLiteral("its scratch file cannot be read");
                    break;
                }
                // stored* writes the copy into the new store without passing through its cache.
                BlockPtr block = b.format == SampleFormat::Int16
                                     ? SampleBlock::storedInt16(store, reinterpret_cast<const std::int16_t*>(bytes.data()), int(b.frames))
                                     : SampleBlock::storedFloat(store, reinterpret_cast<const float*>(bytes.data()), int(b.frames));
                copied[b.unit] = block;
                state.channels[ch].append(std::move(block));
            }
        }
    } catch (...) {
        ::close(fd);
        throw; // the new store is full: nothing was set aside, the orphan stays for another try
    }
    ::close(fd);
    if (!fault.isEmpty())
        setAside(fault);

    state.markers = c.markers;
    state.selStart = c.selStart;
    state.selEnd = c.selEnd;
    state.clampSelection();
    // The marker index is limited to the range 0 to the marker count.
    state.currentMarker = std::clamp(c.currentMarker, 0, int(c.markers.size()));
    // Only after a full success are the old journal and scratch file deleted.
    discard(orphan);
    return {std::move(state), c.fileName};
}

void DocumentJournal::discard(const Orphan& orphan)
{
    QFile::remove(orphan.journalPath);
    QFile::remove(orphan.scratchPath);
}

} // namespace audioeditor
