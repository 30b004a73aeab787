/*
 * Stores the document's markers in a WAV file's cue and adtl chunks and reads them back.
 * cuePointChunks turns markers into a "cue " chunk plus a LIST/adtl chunk, and appendCuePoints
 * appends those bytes to a finished file and then rewrites its RIFF or ds64 size. readCuePoints
 * walks a file's chunks to collect the cue and adtl bodies and hands them to parseCuePoints, which
 * ties each adtl sub-chunk to a cue point by its id. markersForSave shifts, clips and rescales
 * markers to the range and rate being saved, ready for cuePointChunks.
 */
#include "audioeditor/formats/WavCuePoints.h"

#include <QFile>
#include <QStringDecoder>
#include <QtEndian>

#include <algorithm>
#include <map>

namespace audioeditor::formats {

namespace {

// Each cue point is six little-endian 32-bit fields: id, position, chunk id, chunk start, block
// start and sample offset.
constexpr int kCuePointSize = 24;
// Far more than any editor's marker list; bounds what a crafted file can make us read.
constexpr quint32 kMostCuePoints = 65536;
// A cue body is a 32-bit count plus its points, so 4 + 24 * 65536 = 1,572,868 bytes at most;
// readCuePoints refuses a larger chunk before reading it.
constexpr quint32 kLargestCueChunk = 4 + kCuePointSize * kMostCuePoints;
// A larger adtl list is skipped rather than read, so its markers keep their positions but lose
// their texts.
constexpr quint32 kLargestAdtlChunk = 16u << 20;
constexpr int kMostChunks = 4096;

void putU32(QByteArray& out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

void putU16(QByteArray& out, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

// No bounds check: callers make sure at + 4 is within bytes.
quint32 u32At(const QByteArray& bytes, qsizetype at)
{
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

// A sub-chunk: id, size, body, and a pad byte when the size is odd.
void putChunk(QByteArray& out, const char* id, const QByteArray& body)
{
    out.append(id, 4);
    putU32(out, quint32(body.size()));
    out.append(body);
    if (body.size() & 1)
        out.append('\0');
}

// Text fields of labl, note and ltxt end in a zero byte.
QByteArray zeroEnded(const QString& text)
{
    QByteArray bytes = text.toUtf8();
    bytes.append('\0');
    return bytes;
}

// The text stops at the first zero, or takes the whole body when there is none; bytes that are not
// valid UTF-8 are read as Latin-1.
QString textOf(const QByteArray& bytes)
{
    const qsizetype end = bytes.indexOf('\0');
    const QByteArray text = end < 0 ? bytes : bytes.left(end);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString decoded = utf8(text);
    return utf8.hasError() ? QString::fromLatin1(text) : decoded;
}

} // namespace

// Markers with a negative start or one beyond 32 bits are left out, and at most kMostCuePoints are
// kept. Ids count from 1 over the kept markers only, so starts of -5, 100 and 200 get ids 1 and 2
// for 100 and 200.
QByteArray cuePointChunks(const std::vector<Marker>& markers)
{
    std::vector<const Marker*> kept;
    for (const Marker& m : markers)
        if (m.start >= 0 && m.start <= 0xFFFFFFFFLL && kept.size() < kMostCuePoints)
            kept.push_back(&m);
    if (kept.empty())
        return {};
    QByteArray cue;
    putU32(cue, quint32(kept.size()));
    QByteArray adtl("adtl");
    for (std::size_t i = 0; i < kept.size(); ++i) {
        const Marker& m = *kept[i];
        const quint32 id = quint32(i + 1);
        putU32(cue, id);
        putU32(cue, quint32(m.start)); // play order position: the sample offset, as is usual
        cue.append("data", 4);
        putU32(cue, 0); // chunk start: the one data chunk
        putU32(cue, 0); // block start: uncompressed data
        // The sample offset, the field parseCuePoints reads back as the start.
        putU32(cue, quint32(m.start));
        QByteArray idBytes;
        putU32(idBytes, id);
        if (!m.label.isEmpty())
            putChunk(adtl, "labl", idBytes + zeroEnded(m.label));
        if (!m.note.isEmpty())
            putChunk(adtl, "note", idBytes + zeroEnded(m.note));
        // Only regions or markers with text get an ltxt; a length beyond 32 bits is clamped.
        if (m.length > 0 || !m.text.isEmpty()) {
            QByteArray ltxt = idBytes;
            putU32(ltxt, quint32(std::clamp<std::int64_t>(m.length, 0, 0xFFFFFFFFLL)));
            ltxt.append("rgn ", 4);
            for (int field = 0; field < 4; ++field) // country, language, dialect, code page
                putU16(ltxt, 0);
            if (!m.text.isEmpty())
                ltxt.append(zeroEnded(m.text));
            putChunk(adtl, "ltxt", ltxt);
        }
    }
    QByteArray out;
    putChunk(out, "cue ", cue);
    // The adtl body starts with its 4-byte type, so a size of 4 means no sub-chunk and no LIST is
    // written.
    if (adtl.size() > 4)
        putChunk(out, "LIST", adtl);
    return out;
}

// Returns true without touching the file when no marker can be stored; on failure `error` holds
// the reason.
bool appendCuePoints(const QString& wavPath, const std::vector<Marker>& markers, QString& error)
{
    QByteArray chunks = cuePointChunks(markers);
    if (chunks.isEmpty())
        return true;
    QFile file(wavPath);
    const auto failed = [&] {
        error = QStringLiteral("The markers could not be written into %1: %2").arg(wavPath, file.errorString());
        return false;
    };
    if (!file.open(QIODevice::ReadWrite))
        return failed();
    const QByteArray head = file.read(12);
    const bool rf64 = head.startsWith("RF64");
    if (head.size() < 12 || !(head.startsWith("RIFF") || rf64) || head.mid(8, 4) != "WAVE") {
        error = QStringLiteral("%1 is no WAV file the markers could go into.").arg(wavPath);
        return false;
    }
    // Every chunk starts on an even offset: a file ending odd gets its pad byte first.
    if (file.size() & 1)
        chunks.prepend('\0');
    const qint64 newSize = file.size() + chunks.size();
    // A plain RIFF file over 4 GiB keeps its audio and loses its markers, still with true; nothing
    // has been written yet.
    if (!rf64 && newSize - 8 > 0xFFFFFFFFLL)
        return true; // no room left in a RIFF size: the audio matters more than its markers
    if (!file.seek(file.size()) || file.write(chunks) != chunks.size())
        return failed();
    // The ds64 body starts with the 64-bit RIFF size, at offset 20: 12 header bytes plus the ds64
    // id and size.
    if (rf64) {
        // The size lives in ds64, the chunk right after the header.
        if (!file.seek(12))
            return failed();
        const QByteArray ds64 = file.read(16);
        if (ds64.size() < 16 || !ds64.startsWith("ds64")) {
            error = QStringLiteral("%1 has no ds64 chunk for its size.").arg(wavPath);
            return false;
        }
        char size[8];
        qToLittleEndian(quint64(newSize - 8), size);
        if (!file.seek(20) || file.write(size, 8) != 8)
            return failed();
    } else {
        char size[4];
        // The RIFF size counts every byte after the first 8: a 1,000-byte file given 50 bytes of
        // chunks says 1,042.
        qToLittleEndian(quint32(newSize - 8), size);
        if (!file.seek(4) || file.write(size, 4) != 4)
            return failed();
    }
    if (!file.flush())
        return failed();
    return true;
}

// A count that does not fit the body gives no markers at all. Only the sample offset (at + 20)
// sets a start; length stays 0 unless an ltxt gives one. Example: a count of 3 needs 4 + 72 = 76
// bytes.
std::vector<Marker> parseCuePoints(const QByteArray& cueBody, const QByteArray& adtlBody)
{
    if (cueBody.size() < 4)
        return {};
    const quint32 count = u32At(cueBody, 0);
    if (count > kMostCuePoints || 4 + qint64(count) * kCuePointSize > cueBody.size())
        return {}; // damaged: its count does not fit its size
    std::vector<Marker> markers;
    std::map<quint32, std::size_t> byId;
    for (quint32 i = 0; i < count; ++i) {
        const qsizetype at = 4 + qsizetype(i) * kCuePointSize;
        const quint32 id = u32At(cueBody, at);
        // A repeated id keeps the first point, and its sub-chunks go to that one marker.
        if (byId.count(id))
            continue; // the first cue point of an id counts
        Marker m;
        m.start = u32At(cueBody, at + 20);
        byId[id] = markers.size();
        markers.push_back(std::move(m));
    }
    // The labels, notes and regions, each sub-chunk checked against what is left.
    qsizetype at = 0;
    while (adtlBody.size() - at >= 8) {
        const QByteArray id = adtlBody.mid(at, 4);
        const quint32 size = u32At(adtlBody, at + 4);
        // A sub-chunk claiming more than is left ends the walk; markers and texts found so far are
        // kept.
        if (size > quint64(adtlBody.size() - at - 8))
            break;
        const QByteArray body = adtlBody.mid(at + 8, qsizetype(size));
        // Odd sizes skip their pad byte; a missing pad byte at the end only leaves less than a
        // header, which ends the loop.
        at += 8 + qsizetype(size) + (size & 1);
        if (body.size() < 4)
            continue;
        const auto found = byId.find(u32At(body, 0));
        if (found == byId.end())
            continue;
        Marker& m = markers[found->second];
        if (id == "labl")
            m.label = textOf(body.mid(4));
        else if (id == "note")
            m.note = textOf(body.mid(4));
        else if (id == "ltxt" && body.size() >= 20) {
            m.length = u32At(body, 4);
            m.text = textOf(body.mid(20));
        }
    }
    return markers;
}

// Expects the device at the file's start. The first cue chunk counts and the first non-empty adtl
// list; any other chunk is skipped by its size plus pad.
std::vector<Marker> readCuePoints(QIODevice& file)
{
    const QByteArray head = file.read(12);
    if (head.size() < 12 || !(head.startsWith("RIFF") || head.startsWith("RF64")) || head.mid(8, 4) != "WAVE")
        return {};
    QByteArray cue;
    QByteArray adtl;
    bool haveCue = false;
    qint64 rf64DataSize = -1; // RF64 keeps the data chunk's size in ds64
    for (int chunks = 0; chunks < kMostChunks; ++chunks) {
        const QByteArray header = file.read(8);
        if (header.size() < 8)
            break;
        const quint32 size = u32At(header, 4);
        qint64 next = file.pos() + qint64(size) + (size & 1);
        // The ds64 body holds the RIFF size, then the data size at offset 8; the cap at 2^62 keeps
        // the seek sum from overflowing.
        if (header.startsWith("ds64") && size >= 16) {
            const QByteArray sizes = file.read(16);
            if (sizes.size() == 16)
                rf64DataSize = qint64(std::min<quint64>(qFromLittleEndian<quint64>(sizes.constData() + 8),
                                                        quint64(1) << 62));
        } else if (header.startsWith("data") && size == 0xFFFFFFFFu) {
            if (rf64DataSize < 0)
                break; // a stream's unknown length: nothing after it can be found
            next = file.pos() + rf64DataSize + (rf64DataSize & 1);
        } else if (header.startsWith("cue ") && !haveCue) {
            if (size > kLargestCueChunk)
                return {};
            cue = file.read(size);
            if (cue.size() != qsizetype(size))
                return {}; // cut short
            haveCue = true;
        } else if (header.startsWith("LIST") && size >= 4 && size <= kLargestAdtlChunk && adtl.isEmpty()) {
            if (file.read(4) == "adtl")
                adtl = file.read(size - 4);
        }
        // A chunk claiming more than the file holds ends the walk; a cue chunk already read is
        // still parsed.
        if (next > file.size() || !file.seek(next))
            break;
    }
    return haveCue ? parseCuePoints(cue, adtl) : std::vector<Marker>{};
}

std::vector<Marker> readCuePoints(const QString& wavPath)
{
    QFile file(wavPath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return readCuePoints(file);
}

// Point markers count when start lies within the range, ends included; regions count when they
// overlap it. Positions are then measured from range.start and scaled by outRate/inRate,
// truncating. Example: region 1,000..3,000 at 44,100 Hz, range 2,000..10,000 saved at 22,050 Hz
// gives start 0 and length 1,000 → 500.
std::vector<Marker> markersForSave(const DocumentState& state, FrameRange range, int outRate)
{
    std::vector<Marker> out;
    // Guards the division when the document has no rate.
    const int inRate = state.sampleRate > 0 ? state.sampleRate : 1;
    const auto scaled = [&](std::int64_t frames) {
        return outRate > 0 && outRate != inRate ? frames * outRate / inRate : frames;
    };
    for (const Marker& m : state.markers) {
        const std::int64_t markerEnd = m.start + m.length;
        const bool inside = m.length == 0 ? m.start >= range.start && m.start <= range.end
                                          : m.start < range.end && markerEnd > range.start;
        if (!inside)
            continue;
        const std::int64_t start = std::max(m.start, range.start);
        const std::int64_t end = std::min(markerEnd, range.end);
        Marker kept = m;
        kept.start = scaled(start - range.start);
        kept.length = scaled(std::max<std::int64_t>(0, end - start));
        out.push_back(std::move(kept));
    }
    return out;
}

} // namespace audioeditor::formats
