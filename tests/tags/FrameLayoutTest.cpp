// The frame walk and the version 2.3 layout frames are written back in: the flags of version
// 2.4 frames and the bytes they add, version 2.2 ids and pictures, and tags whose sizes lie.
#include "tags/ID3v2.h"
#include "tags/ID3v2FrameLayout.h"
#include "tags/ID3v2FrameWalk.h"

#include "TagFiles.h"
#include "support/TempSettings.h"

#include <QBuffer>
#include <gtest/gtest.h>

using namespace tags::id3v2;

namespace {

// Spreads the value over four bytes of seven bits each, high bits first, so no byte has its top
// bit set: 300 gives 00 00 02 2C, as 2 × 128 + 44 = 300. Bits above the lowest 28 are dropped.
QByteArray synchsafe(quint32 value)
{
    QByteArray out;
    for (int shift : {21, 14, 7, 0})
        out.append(char((value >> shift) & 0x7F));
    return out;
}

// Plain big-endian, the form version 2.3 frame sizes take: 300 gives 00 00 01 2C.
QByteArray be32(quint32 value)
{
    QByteArray out;
    for (int shift : {24, 16, 8, 0})
        out.append(char((value >> shift) & 0xFF));
    return out;
}

// Only byte 5, the flags, is overwritten; the body goes in as given, so a caller setting 0x80 must
// pass bytes that are already unsynchronised.
QByteArray tagOf(int version, int flags, const QByteArray& body)
{
    QByteArray header = tagtest::id3Header(version, quint32(body.size()));
    header[5] = char(flags);
    return header + body;
}

// The header is parsed first, from the leading HeaderSize bytes and the whole length, because
// walkFrames reads the buffer by it; it reaches the caller through the reference.
FrameWalk walk(const QByteArray& tag, Header& header)
{
    QByteArray bytes = tag;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    header = parseHeader(bytes.left(HeaderSize), bytes.size());
    return walkFrames(buffer, header, {}, WholeBodies);
}

} // namespace

TEST(FrameLayout, Version24FramesTakeTheVersion23Layout)
{
    const QByteArray data("\x03" "a\xFF\x00" "b\xFF\xE0", 7);  // bytes unsynchronisation changes
    QByteArray unsynced;
    // Every 0xFF gets a zero after it; both in data are followed by 0x00 or 0xE0, so this matches
    // the tag-level rule, and 7 bytes become 9.
    for (qsizetype i = 0; i < data.size(); ++i) {
        unsynced.append(data.at(i));
        if (quint8(data.at(i)) == 0xFF)
            unsynced.append('\0');
    }
    const QByteArray zlib("\x78\x9C\x01\x02", 4);
    // One version 2.4 TIT2 frame per case: status and format are its two flag bytes, and stored is
    // what follows the frame header.
    struct Case {
        const char* what;
        int tagFlags;
        quint8 status, format;
        QByteArray stored;
        bool readable;
        QByteArray frame23;  // expected: flags and body after the size
    } cases[] = {
        {"plain", 0, 0, 0, data, true, QByteArray(2, '\0') + data},
        {"tag alter preservation", 0, 0x40, 0, data, true, QByteArray("\x80\0", 2) + data},
        {"grouped, unsynchronised, data length", 0, 0, 0x43, 'g' + synchsafe(7) + unsynced, true,
         QByteArray("\0\x20g", 3) + data},
        {"grouped and encrypted: their bytes change places", 0, 0, 0x44, QByteArray("gm") + data, false,
         QByteArray("\0\x60mg", 4) + data},
        {"compressed: the data length is the decompressed size", 0, 0, 0x09, synchsafe(300) + zlib, false,
         QByteArray("\0\x80", 2) + be32(300) + zlib},
        {"unsynchronised by the tag's header", 0x80, 0, 0, unsynced, true, QByteArray(2, '\0') + data},
    };
    // Format 0x43 is grouping, unsynchronisation and a data-length indicator: stored holds 'g',
    // synchsafe 7 and the unsynchronised data, while the 2.3 form keeps flags 00 20 and 'g' before
    // plain data. With 0x44 the group and method bytes swap order, and status 0x40 becomes 2.3
    // flag 0x80.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray frame = QByteArray("TIT2") + synchsafe(quint32(c.stored.size())) + char(c.status)
            + char(c.format) + c.stored;
        Header header;
        const FrameWalk frames = walk(tagOf(4, c.tagFlags, frame), header);
        ASSERT_EQ(frames.frames.size(), 1u);
        // Should give the data with unsynchronisation and prefixes removed, and no value for the
        // encrypted and compressed cases.
        const std::optional<QByteArray> readable = frameData(frames.frames[0], header);
        EXPECT_EQ(readable.has_value(), c.readable);
        if (readable) {
            EXPECT_EQ(*readable, data);
        }
        // The 2.3 size counts only what follows the two flag bytes: the plain case gives 00 00 00
        // 07.
        const QByteArray body = c.frame23.mid(2);
        EXPECT_EQ(frameAsVersion23(frames.frames[0], header), "TIT2" + be32(quint32(body.size())) + c.frame23);
    }
}

TEST(FrameLayout, Version22IdsAndPictures)
{
    // Three-letter id and a three-byte big-endian size whose top byte is always zero, so bodies
    // must stay under 65536 bytes.
    const auto frame22 = [](const char* id, const QByteArray& body) {
        return QByteArray(id, 3) + QByteArray(1, '\0') + char(body.size() >> 8) + char(body.size() & 0xFF) + body;
    };
    const QByteArray picture("\x89PNG", 4);
    Header header;
    // A PIC body is an encoding byte, a three-letter image format, a picture type and an empty
    // description; APIC swaps the format for a MIME type.
    const FrameWalk frames = walk(tagOf(2, 0, frame22("PIC", QByteArray("\0PNG\x03\0", 6) + picture)
                                                 + frame22("PIC", QByteArray("\0BMP\x03\0", 6) + picture)
                                                 + frame22("CRM", "owner") + frame22("TT2", "\0T")),
                                  header);
    ASSERT_EQ(frames.frames.size(), 4u);
    EXPECT_EQ(frameAsVersion23(frames.frames[0], header),
              tagtest::id3Frame("APIC", QByteArray("\0image/png\0\x03\0", 13) + picture));
    EXPECT_EQ(frameAsVersion23(frames.frames[1], header),
              tagtest::id3Frame("APIC", QByteArray("\0image/bmp\0\x03\0", 13) + picture));
    // No version 2.3 counterpart: an experimental id keeps the frame.
    EXPECT_EQ(frameAsVersion23(frames.frames[2], header), tagtest::id3Frame("XCRM", "owner"));
    EXPECT_EQ(frames.frames[3].id23, "TIT2");
}

// A frame whose size runs past the tag keeps the bytes there are; an extended header that runs
// past the tag hides every frame, so such a tag is not saved over (it would lose them all).
TEST(FrameLayout, SizesThatRunPastTheTag)
{
    Header header;
    // TIT2 claims 00 00 10 00, 4096 bytes in plain 2.3 form, but only the 4 bytes of \0Cut follow:
    // the walk keeps them, marks the frame cut, and conversion writes size 4.
    const QByteArray cut = tagtest::id3Frame("TPE1", QByteArray("\0A", 2)) + QByteArray("TIT2\0\0\x10\0\0\0\0Cut", 14);
    const FrameWalk frames = walk(tagOf(3, 0, cut), header);
    ASSERT_EQ(frames.frames.size(), 2u);
    EXPECT_TRUE(frames.frames[1].cut);
    EXPECT_EQ(frames.frames[1].body, QByteArray("\0Cut", 4));
    EXPECT_EQ(frames.stop, FrameWalk::Stop::FrameRunsPastTag);
    EXPECT_EQ(frameAsVersion23(frames.frames[1], header), tagtest::id3Frame("TIT2", QByteArray("\0Cut", 4)));

    // Flag 0x40 announces an extended header whose size, 5000, exceeds the tag; loading still
    // succeeds, but the save is refused and the file stays byte for byte.
    const QByteArray hidden = tagOf(3, 0x40, be32(5000) + tagtest::id3Frame("TIT2", QByteArray("\0Hidden", 7)));
    EXPECT_EQ(walk(hidden, header).stop, FrameWalk::Stop::ExtendedHeader);
    tagtest::Folder folder;
    const QByteArray whole = hidden + tagtest::audio(100);
    const QString path = folder.file("song.mp3", whole);
    TID3v2 id3;
    ASSERT_TRUE(id3.LoadFromFile(path));
    id3.setTitle("New");
    EXPECT_FALSE(id3.SaveToFile(path));
    EXPECT_EQ(testsupport::readFile(path), whole);
}

// Some writers put plain sizes in version 2.4 frame headers: the size after which the next frame
// follows is taken.
TEST(FrameLayout, PlainVersion24FrameSizesAreRecognised)
{
    const QByteArray text = '\0' + QByteArray(299, 'x');  // 300: plain 00 00 01 2C, synchsafe 172
    // Read as synchsafe, the TXXX size would end 172 bytes in, inside the x run; only 300 lands on
    // the TPE1 id.
    const QByteArray frames = QByteArray("TXXX") + be32(300) + QByteArray(2, '\0') + text + QByteArray("TPE1")
        + synchsafe(5) + QByteArray(2, '\0') + QByteArray("\0Band", 5);
    Header header;
    const FrameWalk plain = walk(tagOf(4, 0, frames + QByteArray(20, '\0')), header);
    ASSERT_EQ(plain.frames.size(), 2u);
    EXPECT_EQ(plain.frames[0].bodySize, 300);
    EXPECT_EQ(plain.frames[1].id, "TPE1");

    const QByteArray safe = QByteArray("TXXX") + synchsafe(300) + QByteArray(2, '\0') + text + QByteArray("TPE1")
        + synchsafe(5) + QByteArray(2, '\0') + QByteArray("\0Band", 5);
    EXPECT_EQ(walk(tagOf(4, 0, safe), header).frames.size(), 2u);
}
