// Tags as other taggers write them (versions 2.2, 2.3 and 2.4, pictures, lyrics, comments in
// two languages, user texts, private frames, unsynchronisation at tag and frame level, extended
// headers, a footer): every field the editors show is read, and a save (untouched, or with a
// new title) keeps every other frame. What the saved file holds is read back by mutagen
// (Debian's python3-mutagen), which shares no code with the tag library.
#include "tags/ID3v2.h"

#include "TagFiles.h"
#include "support/TempSettings.h"

#include <QFile>
#include <QList>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

using testsupport::readFile;

namespace {

const QString kPython = QStringLiteral("/usr/bin/python3");

// Every frame mutagen finds, by its key, as mutagen shows it (every field, data bytes included).
// Both files are read the same way (upgraded to mutagen's version 2.4 view), so a frame that
// only changed its layout compares equal and a frame that lost or changed a byte does not.
const char* const kFramesScript = R"(
import json, sys
from mutagen.id3 import ID3
tag = ID3(sys.argv[1])
print(json.dumps({key: repr(frame) for key, frame in tag.items()}))
)";

bool mutagenAvailable()
{
    if (!QFile::exists(kPython))
        return false;
    QProcess probe;
    probe.start(kPython, {QStringLiteral("-c"), QStringLiteral("import mutagen")});
    return probe.waitForFinished(60000) && probe.exitCode() == 0;
}

QJsonObject mutagenFrames(const QString& path)
{
    QProcess python;
    python.start(kPython, {QStringLiteral("-c"), QString::fromUtf8(kFramesScript), path});
    const bool finished = python.waitForFinished(60000);
    EXPECT_TRUE(finished && python.exitCode() == 0) << python.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

// A readable form for a failure message.
std::string shown(const QJsonObject& frames)
{
    return QJsonDocument(frames).toJson().toStdString();
}

QByteArray be(quint32 value, int bytes)
{
    QByteArray out;
    for (int i = bytes - 1; i >= 0; --i)
        out.append(char((value >> (8 * i)) & 0xFF));
    return out;
}

QByteArray synchsafe(quint32 value)
{
    QByteArray out;
    for (int shift : {21, 14, 7, 0})
        out.append(char((value >> shift) & 0x7F));
    return out;
}

QByteArray unsynchronised(const QByteArray& bytes)
{
    QByteArray out;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        out.append(bytes.at(i));
        if (quint8(bytes.at(i)) == 0xFF && (i + 1 == bytes.size() || quint8(bytes.at(i + 1)) >= 0xE0 || bytes.at(i + 1) == 0))
            out.append('\0');
    }
    return out;
}

QByteArray utf16(const QString& text)
{
    QByteArray out("\xFF\xFE", 2);
    for (QChar c : text) {
        out.append(char(c.unicode() & 0xFF));
        out.append(char(c.unicode() >> 8));
    }
    return out;
}

QByteArray utf16be(const QString& text)
{
    QByteArray out;
    for (QChar c : text) {
        out.append(char(c.unicode() >> 8));
        out.append(char(c.unicode() & 0xFF));
    }
    return out;
}

QByteArray latin1(const char* text)
{
    return '\0' + QByteArray(text);
}

QByteArray utf8(const QString& text)
{
    return '\3' + text.toUtf8();
}

QByteArray frame22(const char* id, const QByteArray& body)
{
    return QByteArray(id, 3) + be(quint32(body.size()), 3) + body;
}

QByteArray frame23(const char* id, const QByteArray& body)
{
    return tagtest::id3Frame(id, body);
}

// A version 2.4 frame; `format` 0x02 stores the body unsynchronised, 0x01 puts a data-length
// indicator in front of it.
QByteArray frame24(const char* id, const QByteArray& body, quint8 format = 0)
{
    QByteArray stored = body;
    if (format & 0x02)
        stored = unsynchronised(stored);
    if (format & 0x01)
        stored = synchsafe(quint32(body.size())) + stored;
    return QByteArray(id, 4) + synchsafe(quint32(stored.size())) + '\0' + char(format) + stored;
}

QByteArray tag(int version, int flags, const QByteArray& body, bool footer = false)
{
    QByteArray header = tagtest::id3Header(version, quint32(body.size()));
    header[5] = char(flags | (footer ? 0x10 : 0));
    QByteArray bytes = header + body;
    if (footer)
        bytes += "3DI" + header.mid(3);
    return bytes;
}

const QByteArray kPicture = QByteArray("\x89PNG\r\n\x1a\n\xFF\xE0\xFF\x00\xFF\xFB\x90", 15) + QByteArray(40, '\x7F');

struct Case {
    const char* what;
    QByteArray tag;
    QString title, artist, album, year, genre, comment;
    int track;
    // Frames the tag stores in the version 2.3 layout, which a save must keep byte for byte.
    QList<QByteArray> keptVerbatim;
};

std::vector<Case> cases()
{
    std::vector<Case> all;
    {
        const QByteArray frames = frame22("TT2", latin1("Old title")) + frame22("TP1", '\1' + utf16(u"Σίσσυ"_qs))
            + frame22("TAL", latin1("LP")) + frame22("TRK", latin1("4/9")) + frame22("TYE", latin1("1970"))
            + frame22("TCO", latin1("(8)Jazz")) + frame22("COM", QByteArray("\0eng\0Said", 9))
            + frame22("ULT", QByteArray("\0eng\0la la la", 13))
            + frame22("TXX", QByteArray("\0MOOD\0calm", 10))
            + frame22("PIC", QByteArray("\0JPG\x03\0", 6) + kPicture);
        all.push_back({"version 2.2", tag(2, 0, frames + QByteArray(30, '\0')), u"Old title"_qs, u"Σίσσυ"_qs,
                       u"LP"_qs, u"1970"_qs, u"Jazz"_qs, u"Said"_qs, 4, {}});
    }
    {
        const QByteArray others = frame23("COMM", QByteArray("\0deu\0Deutscher Kommentar", 24))
            + frame23("COMM", QByteArray("\0eng" "iTunNORM\0 0000021A", 22))
            + frame23("APIC", QByteArray("\0image/png\0\x03\0", 13) + kPicture)
            + frame23("USLT", '\1' + QByteArray("eng") + utf16({}) + QByteArray(2, '\0') + utf16(u"Ля-ля"_qs))
            + frame23("TXXX", QByteArray("\0REPLAYGAIN_TRACK_GAIN\0-6.50 dB", 31))
            + frame23("PRIV", QByteArray("WM/MediaClassPrimaryID\0\xBC}`\xD1#\xE3\xE2K", 32));
        const QByteArray frames = frame23("TIT2", '\1' + utf16(u"Título"_qs)) + frame23("TPE1", latin1("Band"))
            + frame23("COMM", QByteArray("\0eng\0English comment", 20)) + frame23("TALB", latin1("Album"))
            + frame23("TRCK", latin1("2/10")) + frame23("TYER", latin1("1999")) + frame23("TCON", latin1("Rock"))
            + others;
        all.push_back({"version 2.3 with pictures, lyrics and comments in two languages",
                       tag(3, 0, frames + QByteArray(100, '\0')), u"Título"_qs, u"Band"_qs, u"Album"_qs,
                       u"1999"_qs, u"Rock"_qs, u"English comment"_qs, 2,
                       {others, frame23("TPE1", latin1("Band")), frame23("TALB", latin1("Album"))}});
    }
    {
        const QByteArray extended = synchsafe(6) + QByteArray("\x01\x00", 2);
        const QByteArray frames = frame24("TIT2", utf8(u"夜明けの歌"_qs)) + frame24("TPE1", utf8(u"Künstler"_qs) + '\0' + u"Zweite"_qs.toUtf8())
            + frame24("TALB", '\2' + utf16be(u"Альбом"_qs)) + frame24("TRCK", latin1("4"))
            + frame24("TDRC", latin1("2004-05-06")) + frame24("TCON", latin1("Pop"))
            + frame24("COMM", QByteArray("\3eng\0", 5) + u"Kommentar ✓"_qs.toUtf8())
            + frame24("TXXX", utf8(u"MOOD"_qs) + '\0' + u"ruhig"_qs.toUtf8())
            + frame24("APIC", QByteArray("\0image/png\0\x03\0", 13) + kPicture, 0x03)
            + frame24("TSOP", utf8(u"Kuenstler"_qs));
        all.push_back({"version 2.4 in UTF-8 with extended header, footer, frame-level unsynchronisation",
                       tag(4, 0x40, extended + frames, true), u"夜明けの歌"_qs, u"Künstler/Zweite"_qs, u"Альбом"_qs,
                       u"2004"_qs, u"Pop"_qs, u"Kommentar ✓"_qs, 4, {}});
    }
    {
        // Bytes unsynchronisation changes: a Latin-1 ÿ before a byte of 0xE0 or more, a picture.
        const QByteArray others = frame23("APIC", QByteArray("\0image/png\0\x03\0", 13) + kPicture)
            + frame23("TXXX", QByteArray("\0NOTE\0\xFF\xFF\xE9t\xE9", 11));
        const QByteArray frames = frame23("TIT2", latin1("\xFF\xE9t\xE9")) + frame23("TPE1", '\1' + utf16(u"ÿÿ"_qs))
            + others;
        all.push_back({"version 2.3 unsynchronised", tag(3, 0x80, unsynchronised(frames)), u"ÿét\u00e9"_qs,
                       u"ÿÿ"_qs, {}, {}, {}, {}, 0, {others}});
    }
    return all;
}

} // namespace

TEST(FramePreservation, EveryTextShowsAndASaveKeepsEveryOtherFrame)
{
    const bool withMutagen = mutagenAvailable();
    if (!withMutagen && QFile::exists(kPython))
        FAIL() << "python3-mutagen is missing (scripts/deps/tags.txt)";
    const QByteArray audio = tagtest::audio(2000);
    tagtest::Folder folder;
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.what);
        const QString original = folder.file(QStringLiteral("original.mp3"), c.tag + audio);
        TID3v2 id3;
        ASSERT_TRUE(id3.LoadFromFile(original));
        EXPECT_EQ(id3.title(), c.title);
        EXPECT_EQ(id3.artist(), c.artist);
        EXPECT_EQ(id3.album(), c.album);
        EXPECT_EQ(id3.year(), c.year);
        EXPECT_EQ(id3.genre(), c.genre);
        EXPECT_EQ(id3.comment(), c.comment);
        EXPECT_EQ(id3.track(), c.track);

        const QString untouched = folder.file(QStringLiteral("untouched.mp3"), c.tag + audio);
        TID3v2 same;
        ASSERT_TRUE(same.LoadFromFile(untouched));
        ASSERT_TRUE(same.SaveToFile(untouched));
        const QString edited = folder.file(QStringLiteral("edited.mp3"), c.tag + audio);
        TID3v2 edit;
        ASSERT_TRUE(edit.LoadFromFile(edited));
        edit.setTitle(u"Neuer Titel ✓"_qs);
        ASSERT_TRUE(edit.SaveToFile(edited));

        for (const QString& saved : {untouched, edited}) {
            const QByteArray bytes = readFile(saved);
            EXPECT_TRUE(bytes.startsWith(QByteArray("ID3\x03\0\0", 6)));
            EXPECT_TRUE(bytes.endsWith(audio));
            // What is stored in the version 2.3 layout already is kept byte for byte.
            for (const QByteArray& frames : c.keptVerbatim)
                EXPECT_TRUE(bytes.contains(frames));
            // Read back here: the same fields, the new title.
            TID3v2 back;
            ASSERT_TRUE(back.LoadFromFile(saved));
            EXPECT_EQ(back.title(), saved == edited ? u"Neuer Titel ✓"_qs : c.title);
            EXPECT_EQ(back.artist(), c.artist);
            EXPECT_EQ(back.album(), c.album);
            EXPECT_EQ(back.year(), c.year);
            EXPECT_EQ(back.comment(), c.comment);
            EXPECT_EQ(back.track(), c.track);
        }
        if (!withMutagen)
            continue;
        const QJsonObject before = mutagenFrames(original);
        ASSERT_FALSE(before.isEmpty());
        EXPECT_EQ(shown(mutagenFrames(untouched)), shown(before));
        QJsonObject after = mutagenFrames(edited);
        EXPECT_TRUE(after.value("TIT2").toString().contains(u"Neuer Titel ✓"_qs)) << after.value("TIT2").toString().toStdString();
        after.remove("TIT2");
        QJsonObject expected = before;
        expected.remove("TIT2");
        EXPECT_EQ(shown(after), shown(expected));
    }
}
