// What the tag library writes must read back the same in a tagger that shares no code with it
// (mutagen, from Debian's python3-mutagen), and what that tagger writes must load here.
#include "tags/Genres.h"
#include "tags/ID3v1.h"
#include "tags/ID3v2.h"

#include "TagFiles.h"
#include "support/TempSettings.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// Debian's interpreter, where python3-mutagen is installed (not whatever python3 is first on PATH).
const QString kPython = QStringLiteral("/usr/bin/python3");

// Loads only the v2 tag, with translate=False so frames keep the ids and values they were stored
// with, and reports the version and the set of text encodings. The last 128 bytes are parsed
// separately as a v1 tag, whose fields come back under v2 frame ids, with the genre resolved to a
// name.
const char* const kReadScript = R"(
import json, sys
from mutagen.id3 import ID3, ParseID3v1
path = sys.argv[1]
tag = ID3(path, translate=False, load_v1=False)
out = {"version": list(tag.version), "encodings": sorted({int(f.encoding) for f in tag.values()})}
for key in ("TIT2", "TPE1", "TALB", "TRCK", "TYER", "TCON"):
    out[key] = str(tag[key]) if key in tag else None
comments = tag.getall("COMM")
out["COMM"] = [comments[0].lang, comments[0].desc, str(comments[0])] if comments else None
with open(path, "rb") as f:
    f.seek(-128, 2)
    v1 = ParseID3v1(f.read(128), v2_version=3) or {}
out["v1"] = {key: str(frame) for key, frame in v1.items()}
if "TCON" in v1:
    out["v1"]["genre"] = v1["TCON"].genres[0]
print(json.dumps(out))
)";

// Builds a v2.3 tag mixing encodings 0 (Latin-1) and 1 (UTF-16), with forms a loader must handle:
// a track with a total, a genre as a numbered reference followed by its name, and 512 bytes of
// padding.
const char* const kWriteScript = R"(
import json, sys
from mutagen.id3 import ID3, TIT2, TPE1, TALB, TRCK, TYER, TCON, COMM
path, values = sys.argv[1], json.loads(sys.argv[2])
tag = ID3()
tag.add(TIT2(encoding=1, text=values["title"]))
tag.add(TPE1(encoding=1, text=values["artist"]))
tag.add(TALB(encoding=0, text=values["album"]))
tag.add(TRCK(encoding=0, text="4/10"))
tag.add(TYER(encoding=0, text="1987"))
tag.add(TCON(encoding=0, text="(17)Rock"))
tag.add(COMM(encoding=1, lang="eng", desc="", text=values["comment"]))
tag.save(path, v2_version=3, padding=lambda info: 512)
)";

// Runs a script with arguments; returns what it printed, or fails the test.
QByteArray runPython(const char* script, const QStringList& arguments)
{
    QProcess python;
    // The script goes as the -c argument, so no script file is needed; further arguments reach it
    // as sys.argv[1:].
    python.start(kPython, QStringList{QStringLiteral("-c"), QString::fromUtf8(script)} + arguments);
    const bool finished = python.waitForFinished(60000);
    const QByteArray errors = python.readAllStandardError();
    // EXPECT rather than ASSERT, since gtest's ASSERT macros need a void function; on failure the
    // output, possibly empty, is still returned and the caller's checks fail on it.
    EXPECT_TRUE(finished && python.exitStatus() == QProcess::NormalExit && python.exitCode() == 0)
        << "python3-mutagen failed: " << errors.toStdString();
    return python.readAllStandardOutput();
}

QString escapedJson(const QJsonObject& object)
{
    // JSON's \u escapes keep the argument ASCII whatever the locale.
    QString text;
    const QString compact = QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
    for (QChar c : compact)
        text += c.unicode() < 0x80 ? QString(c) : QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    return text;
}

} // namespace

TEST(IndependentReader, ReadsWhatWeWrite)
{
    tagtest::Folder folder;
    const QString path = folder.file("song.mp3", tagtest::audio(4000));
    TID3v2 v2;
    v2.setTitle(QString::fromUtf8("東京の夜"));
    v2.setArtist(QString::fromUtf8("Μίκης Θεοδωράκης"));
    v2.setAlbum(QString::fromUtf8("Café del Mar"));
    v2.setTrack(12);
    v2.setYear("1999");
    v2.setGenre("Rock");
    v2.setComment(QString::fromUtf8("Привет"));
    // The v1 tag goes into the same file afterwards, so the script finds the v2 tag at the front
    // and the v1 tag in the last 128 bytes.
    ASSERT_TRUE(v2.SaveToFile(path));
    TID3v1 v1;
    v1.setTitle("Tokyo");
    v1.setArtist("Mikis");
    v1.setAlbum(QString::fromUtf8("Café del Mar"));
    v1.setYear("1999");
    v1.setComment("Short");
    v1.setTrack(12);
    v1.setGenre(17);
    ASSERT_TRUE(v1.SaveToFile(path));

    const QJsonObject read = QJsonDocument::fromJson(runPython(kReadScript, {path})).object();
    ASSERT_FALSE(read.isEmpty());
    // A v2.3.0 tag is reported as [2, 3, 0].
    EXPECT_EQ(read["version"].toArray(), (QJsonArray{2, 3, 0}));
    // Exactly encodings 0 and 1 across all frames: the non-Latin text needs UTF-16 somewhere, and
    // at least one frame still uses Latin-1.
    EXPECT_EQ(read["encodings"].toArray(), (QJsonArray{0, 1}));
    EXPECT_EQ(read["TIT2"].toString(), v2.title());
    EXPECT_EQ(read["TPE1"].toString(), v2.artist());
    EXPECT_EQ(read["TALB"].toString(), v2.album());
    // The track is stored without a total.
    EXPECT_EQ(read["TRCK"].toString(), "12");
    EXPECT_EQ(read["TYER"].toString(), "1999");
    EXPECT_EQ(read["TCON"].toString(), "Rock");
    EXPECT_EQ(read["COMM"].toArray(), (QJsonArray{"eng", "", v2.comment()}));

    const QJsonObject readV1 = read["v1"].toObject();
    EXPECT_EQ(readV1["TIT2"].toString(), "Tokyo");
    EXPECT_EQ(readV1["TPE1"].toString(), "Mikis");
    EXPECT_EQ(readV1["TALB"].toString(), v1.album());
    EXPECT_EQ(readV1["TYER"].toString(), "1999");
    EXPECT_EQ(readV1["COMM"].toString(), "Short");
    EXPECT_EQ(readV1["TRCK"].toString(), "12");
    // Genre byte 17 must name the same genre in both libraries' tables.
    EXPECT_EQ(readV1["genre"].toString(), ID3GenreName(17));
}

TEST(IndependentReader, WeReadWhatItWrites)
{
    tagtest::Folder folder;
    const QByteArray audio = tagtest::audio(3000);
    const QString path = folder.file("song.mp3", audio);
    const QJsonObject values{{"title", QString::fromUtf8("Ψυχή")},
                             {"artist", QString::fromUtf8("坂本龍一")},
                             {"album", QString::fromUtf8("Ça va")},
                             {"comment", QString::fromUtf8("Комментарий")}};
    // Output is not needed; a failed script is already reported by runPython's own check.
    runPython(kWriteScript, {path, escapedJson(values)});

    TID3v2 id3;
    ASSERT_TRUE(id3.LoadFromFile(path));
    EXPECT_TRUE(id3.exists());
    EXPECT_EQ(id3.version(), 3);
    EXPECT_EQ(id3.title(), values["title"].toString());
    EXPECT_EQ(id3.artist(), values["artist"].toString());
    EXPECT_EQ(id3.album(), values["album"].toString());
    // The total after the slash is dropped.
    EXPECT_EQ(id3.track(), 4);
    EXPECT_EQ(id3.year(), "1987");
    // The stored "(17)Rock" comes back as just "Rock".
    EXPECT_EQ(id3.genre(), "Rock");
    EXPECT_EQ(id3.comment(), values["comment"].toString());

    // Its padding goes with the tag when we rewrite it; the audio stays.
    ASSERT_TRUE(id3.RemoveFromFile(path));
    // Removing the tag also takes its 512 padding bytes, leaving exactly the audio written at the
    // start.
    EXPECT_EQ(testsupport::readFile(path), audio);
}
