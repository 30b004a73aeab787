// Markers kept in WAV files as cue points: a save and reopen gives them back, an independent
// chunk walker finds the standard chunks and the audio unchanged, a saved selection or another
// rate moves them along, RF64 keeps them too, and a damaged cue chunk opens the audio without
// markers.

#include "EngineFileFixture.h"

#include "audioeditor/formats/WavCuePoints.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace audioeditor;

namespace {

// A RIFF chunk walker of its own: the chunk ids in order, the cue points (id, sample offset),
// the adtl entries (kind, id, length for ltxt, text), and a digest of the data chunk.
const char* const kChunkWalker = R"PY(
import hashlib, json, struct, sys
b = open(sys.argv[1], 'rb').read()
assert b[8:12] == b'WAVE'
pos, ids, cues, adtl, data = 12, [], [], [], None
def text(raw):
    return raw.split(b'\0', 1)[0].decode('utf-8')
while pos + 8 <= len(b):
    cid, size = b[pos:pos+4].decode('latin-1'), struct.unpack('<I', b[pos+4:pos+8])[0]
    body = b[pos+8:pos+8+size]
    ids.append(cid)
    if cid == 'data':
        data = hashlib.sha1(body).hexdigest()
    elif cid == 'cue ':
        n = struct.unpack('<I', body[:4])[0]
        for i in range(n):
            name, position, chunk, cs, bs, offset = struct.unpack('<II4sIII', body[4+24*i:28+24*i])
            cues.append([name, offset, chunk.decode()])
    elif cid == 'LIST' and body[:4] == b'adtl':
        p = 4
        while p + 8 <= len(body):
            sid, ssize = body[p:p+4].decode(), struct.unpack('<I', body[p+4:p+8])[0]
            sub = body[p+8:p+8+ssize]
            name = struct.unpack('<I', sub[:4])[0]
            if sid == 'ltxt':
                length, purpose = struct.unpack('<I4s', sub[4:12])
                adtl.append([sid, name, length, purpose.decode(), text(sub[20:])])
            else:
                adtl.append([sid, name, 0, '', text(sub[4:])])
            p += 8 + ssize + (ssize & 1)
    pos += 8 + size + (size & 1)
print(json.dumps({'ids': ids, 'cues': cues, 'adtl': adtl, 'data': data}))
)PY";

// Fixture whose markers() returns a copy of the open document's marker list, taken at the moment
// of the call.
struct CuePoints : editortest::Fixture {
    std::vector<Marker> markers() const { return engine.document()->state().markers; }

    // Two markers: a region with a UTF-8 label, note and text, and a point with an odd label.
    void addMarkers()
    {
        // The first marker is a 22050-frame region at frame 1000 with non-ASCII text in its label.
        // The second is a zero-length point at frame 50000 with no note or text.
        ASSERT_TRUE(engine.markers().Add(1000, 22050, QStringLiteral("Intro – Überblick ♪"),
                                         QStringLiteral("a note"), QStringLiteral("the region's text")));
        ASSERT_TRUE(engine.markers().Add(50000, 0, QStringLiteral("odd"), QString(), QString()));
    }

    // Runs kChunkWalker with python3, passing the file path as its argument, and parses the JSON
    // it prints. It waits up to 60 seconds. It returns an empty object when python3 is not
    // installed, and callers take that as the cue to skip.
    QJsonObject walk(const QString& path) const
    {
        const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
        if (python.isEmpty())
            return {};
        QProcess p;
        p.start(python, {QStringLiteral("-c"), QString::fromUtf8(kChunkWalker), path});
        p.waitForFinished(60000);
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    }
};

// Builds an expected Marker from UTF-8 strings. Every field not set here keeps its default, so
// comparisons also cover those defaults.
Marker marker(std::int64_t start, std::int64_t length, const char* label, const char* note, const char* text)
{
    Marker m;
    m.start = start;
    m.length = length;
    m.label = QString::fromUtf8(label);
    m.note = QString::fromUtf8(note);
    m.text = QString::fromUtf8(text);
    return m;
}

TEST_F(CuePoints, MarkersComeBackAndAnIndependentWalkerFindsTheStandardChunks)
{
    // plain.wav is saved before any markers exist, so the digest of its data chunk is the
    // reference for the marked file's audio.
    makeTone(44100, 2, 44100 * 3);
    const std::vector<float> left = channel(0, 0, 44100 * 3);
    const QString plain = file(QStringLiteral("plain.wav"));
    ASSERT_TRUE(engine.Save(plain));
    addMarkers();
    const std::vector<Marker> expected = markers();
    const QString marked = file(QStringLiteral("marked.wav"));
    ASSERT_TRUE(engine.Save(marked));

    // Reopening must restore the markers and the samples, and a document just opened with its
    // markers counts as unmodified.
    ASSERT_TRUE(engine.Open(marked)) << engine.lastError().toStdString();
    EXPECT_EQ(markers(), expected);
    EXPECT_EQ(channel(0, 0, 44100 * 3), left);
    EXPECT_FALSE(engine.document()->isModified());

    const QJsonObject chunks = walk(marked);
    if (chunks.isEmpty())
        GTEST_SKIP() << "python3 is not installed";
    EXPECT_EQ(chunks["data"], walk(plain)["data"]) << "the audio is byte for byte the same";
    EXPECT_TRUE(chunks["ids"].toArray().contains(QStringLiteral("cue ")));
    // Cue points are numbered from 1 in marker order. Each sample offset is the marker's start
    // frame, and each refers to the data chunk.
    EXPECT_EQ(chunks["cues"].toArray(), QJsonDocument::fromJson(R"([[1, 1000, "data"], [2, 50000, "data"]])").array());
    // Each marker gets a labl entry. The region also gets a note entry and an ltxt entry that
    // carries its length of 22050 with purpose "rgn ". The point marker, with empty note and text,
    // gets only its labl.
    EXPECT_EQ(chunks["adtl"].toArray(), QJsonDocument::fromJson(R"([
        ["labl", 1, 0, "", "Intro – Überblick ♪"], ["note", 1, 0, "", "a note"],
        ["ltxt", 1, 22050, "rgn ", "the region's text"], ["labl", 2, 0, "", "odd"]])").array());
    // RIFF's size covers the chunks added after the audio.
    EXPECT_EQ(qFromLittleEndian<quint32>(bytes(marked).constData() + 4), quint32(bytes(marked).size() - 8));
}

// Saving with the second argument true writes only the selection. In "selection" (500 to 30000),
// the region moves from 1000 to 500 and keeps its full length, while the point at 50000 falls
// outside and is dropped. In "clipped" (2000 to 60000), the region's front is cut, leaving start 0
// and length 23050 - 2000 = 21050, and the point moves to 48000. In "half rate", every start and
// length is halved.
TEST_F(CuePoints, ASavedSelectionOrAnotherRateMovesThem)
{
    makeTone(44100, 2, 44100 * 3);
    addMarkers();
    const struct {
        const char* name;
        std::int64_t selStart, selEnd;
        int rate;
        std::vector<Marker> expected;
    } cases[] = {
        {"selection", 500, 30000, 0, {marker(500, 22050, "Intro – Überblick ♪", "a note", "the region's text")}},
        {"clipped", 2000, 60000, 0,
         {marker(0, 21050, "Intro – Überblick ♪", "a note", "the region's text"), marker(48000, 0, "odd", "", "")}},
        {"half rate", 0, 0, 22050,
         {marker(500, 11025, "Intro – Überblick ♪", "a note", "the region's text"), marker(25000, 0, "odd", "", "")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The tone and markers are rebuilt for each case, because the previous case's reopen
        // replaced the document with a saved part.
        makeTone(44100, 2, 44100 * 3);
        addMarkers();
        engine.position().setSelection(c.selStart, c.selEnd);
        // In the first two cases the rate argument is 0, and their expectations show the marker
        // positions staying unscaled.
        ASSERT_TRUE(engine.FileFormat().ChooseWaveFormat(c.rate, 0, 0));
        const QString path = file(QStringLiteral("part.wav"));
        ASSERT_TRUE(engine.Save(path, true));
        ASSERT_TRUE(engine.Open(path));
        EXPECT_EQ(markers(), c.expected);
    }
}

TEST_F(CuePoints, DamagedChunksOpenTheAudioWithoutTheirMarkers)
{
    makeTone(44100, 1, 44100 * 2);
    addMarkers();
    const QString good = file(QStringLiteral("good.wav"));
    ASSERT_TRUE(engine.Save(good));
    const QByteArray original = bytes(good);
    // Offsets of the cue chunk's id and of the first LIST chunk after it, found by searching the
    // saved bytes.
    const qsizetype cue = original.indexOf("cue ");
    const qsizetype list = original.indexOf("LIST", cue);
    ASSERT_GT(cue, 0);
    ASSERT_GT(list, cue);
    // Returns a copy of the good file with one little-endian 32-bit value overwritten at the given
    // offset.
    const auto withU32 = [&](qsizetype at, quint32 value) {
        QByteArray b = original;
        qToLittleEndian(value, b.data() + at);
        return b;
    };
    // cue+4 is the cue chunk's size and cue+8 its point count. A count of 3 promises more records
    // than the two present. LIST+4 is the list's size, and LIST+16 is the size of the first entry
    // after "adtl". A damaged cue chunk drops every marker. A damaged list keeps both markers but
    // loses their labels.
    const struct {
        const char* name;
        QByteArray file;
        std::size_t markersLeft;
    } cases[] = {
        {"cue count beyond its chunk", withU32(cue + 8, 3), 0},
        {"cue count huge", withU32(cue + 8, 0xFFFFFFF0u), 0},
        {"cue chunk beyond the file", withU32(cue + 4, 0x7FFFFFF0u), 0},
        {"cut inside the cue chunk", original.left(cue + 20), 0},
        {"adtl entry beyond its list", withU32(list + 16, 0xFFFFFFF0u), 2},
        {"list size beyond the file", withU32(list + 4, 0xFFFFFFF0u), 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = file(QStringLiteral("damaged.wav"));
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(c.file);
        out.close();
        // Each damaged file must still open with all 88200 frames of audio.
        ASSERT_TRUE(engine.Open(path)) << engine.lastError().toStdString();
        EXPECT_EQ(engine.document()->state().length(), 44100 * 2);
        EXPECT_EQ(markers().size(), c.markersLeft);
        for (const Marker& m : markers())
            EXPECT_TRUE(m.label.isEmpty()); // the labels were in the damaged list
    }
}

TEST(WavCuePoints, Rf64KeepsThemWithItsSizeInDs64)
{
    // A tiny RF64 file: ds64 with the sizes, fmt, and a data chunk whose own size says "see ds64".
    const QByteArray audio(1001, '\x10'); // odd: the pad byte goes before the new chunks
    QByteArray wav("RF64\xff\xff\xff\xffWAVE", 12);
    const auto u32 = [](quint32 v) { QByteArray b(4, 0); qToLittleEndian(v, b.data()); return b; };
    const auto u64 = [](quint64 v) { QByteArray b(8, 0); qToLittleEndian(v, b.data()); return b; };
    // ds64's 28 bytes hold the 64-bit RIFF size (written as 0 here), the 64-bit data size and
    // sample count (both 1001), and a table count of 0.
    wav += "ds64" + u32(28) + u64(0) + u64(audio.size()) + u64(audio.size()) + u32(0);
    wav += "fmt " + u32(16) + QByteArray::fromHex("010001004400000044ac000001000800");
    // A data chunk size of 0xFFFFFFFF tells readers to take the real size from ds64.
    wav += "data" + u32(0xFFFFFFFFu) + audio;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.wav"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(wav);
    f.close();

    const std::vector<Marker> markers = {marker(10, 500, "ρ", "n", "t"), marker(1000, 0, "end", "", "")};
    QString error;
    // The cue and adtl chunks are appended after the audio, and the error text is filled in on
    // failure.
    ASSERT_TRUE(formats::appendCuePoints(path, markers, error)) << error.toStdString();
    EXPECT_EQ(formats::readCuePoints(path), markers);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray written = f.readAll();
    // Only ds64's RIFF size changed before the new chunks.
    EXPECT_EQ(written.left(20), wav.left(20));
    // Bytes 20 to 27 are ds64's 64-bit RIFF size. They are skipped here because appending must
    // rewrite them.
    EXPECT_EQ(written.mid(28, wav.size() - 28), wav.mid(28)) << "the audio and header stay";
    // The new RIFF size is the whole file minus the 8 bytes of the RF64 id and its size field.
    EXPECT_EQ(qFromLittleEndian<quint64>(written.constData() + 20), quint64(written.size() - 8));
}

TEST(WavCuePoints, ParserStaysInsideWhatItIsGiven)
{
    // A cue body announcing one point, and adtl bodies that lie about their sizes.
    QByteArray cue(28, 0);
    // One 28-byte cue body: a count of 1, then one 24-byte record with id 7 and, in its last
    // field, sample offset 99.
    qToLittleEndian<quint32>(1, cue.data());
    qToLittleEndian<quint32>(7, cue.data() + 4);
    qToLittleEndian<quint32>(99, cue.data() + 24);
    // Builds an adtl entry from an id, a declared size and a body. The size may disagree with the
    // body, which is what the cases test.
    const auto adtl = [](const char* id, quint32 size, const QByteArray& body) {
        QByteArray b(id, 4);
        b.resize(8);
        qToLittleEndian(size, b.data() + 4);
        return b + body;
    };
    // The label body: id 7 followed by "name" with no terminating zero.
    const QByteArray named = QByteArray::fromHex("07000000") + "name";
    const struct {
        const char* name;
        QByteArray adtl;
        const char* label;
    } cases[] = {
        {"no terminator", adtl("labl", 8, named), "name"},
        {"size past the end", adtl("labl", 9, named), ""},
        {"too short for an id", adtl("labl", 2, "ab"), ""},
        {"another id", adtl("labl", 8, QByteArray::fromHex("08000000") + "name"), ""},
        {"ltxt too short", adtl("ltxt", 8, named), ""},
        {"Latin-1", adtl("labl", 6, QByteArray::fromHex("07000000e900")), "é"},
    };
    // A label is taken only when its declared size fits the body given, its id matches the cue
    // point, and an ltxt entry is long enough for its length and purpose fields. Text that is not
    // valid UTF-8, such as the lone byte 0xE9, is read as Latin-1.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Marker> got = formats::parseCuePoints(cue, c.adtl);
        // Whatever happens to the label, the single cue point at 99 must survive with length 0.
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].start, 99);
        EXPECT_EQ(got[0].label, QString::fromUtf8(c.label));
        EXPECT_EQ(got[0].length, 0);
    }
    // 27 bytes fall one short of a full record, and 3 bytes cannot even hold the count, so both
    // parses yield no markers.
    EXPECT_TRUE(formats::parseCuePoints(cue.left(27), {}).empty());
    EXPECT_TRUE(formats::parseCuePoints(QByteArray(3, 0), {}).empty());
    QBuffer notWav;
    // A RIFX header is not RIFF, so reading cue points from this device must return nothing.
    notWav.setData("RIFX\0\0\0\0WAVE");
    ASSERT_TRUE(notWav.open(QIODevice::ReadOnly));
    EXPECT_TRUE(formats::readCuePoints(notWav).empty());
}

} // namespace
