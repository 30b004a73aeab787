// The stream information the player reads before it plays, without any sound library: which
// family plays each kind of file, and the fields each reader fills.

#include "PlayerTestKit.h"

#include "player/StreamInfoReader.h"
#include "support/TempSettings.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

TEST(StreamInfoReader, EachExtensionGoesToItsReaderAndFamily)
{
    QTemporaryDir dir;
    const QStringList tags = {QStringLiteral("-metadata"), QStringLiteral("title=Μουσική"), QStringLiteral("-metadata"),
                              QStringLiteral("artist=夜")};
    const struct {
        QString name;
        StreamInfoReader::Family family;
        bool tagged;
    } cases[] = {
        {QStringLiteral("tone.wav"), StreamInfoReader::Family::Library, false},
        {QStringLiteral("tone.mp3"), StreamInfoReader::Family::Library, true},
        {QStringLiteral("tone.ogg"), StreamInfoReader::Family::Library, true},
        {QStringLiteral("tone.wma"), StreamInfoReader::Family::Wma, true},
        {QStringLiteral("tone.flac"), StreamInfoReader::Family::None, false},  // a plug-in's business
    };
    StreamInfoReader reader;  // one reader for every file, as the engine uses it
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        QStringList extra = c.tagged ? tags : QStringList{};
        if (c.name.endsWith(QLatin1String(".mp3")))
            extra << QStringLiteral("-id3v2_version") << QStringLiteral("3");
        const QString path = makeTone(dir.path(), c.name, 440, 2, extra);
        ASSERT_FALSE(path.isEmpty());
        TStreamInfo info;
        info.Comment = QStringLiteral("left from before");
        EXPECT_EQ(reader.read(path, info), c.family);
        EXPECT_EQ(info.FileName, c.name);
        EXPECT_TRUE(info.Comment.isEmpty());
        if (c.family == StreamInfoReader::Family::None) {
            EXPECT_EQ(info.Duration, 0u);
            continue;
        }
        EXPECT_EQ(info.SampleRate, 44100u);
        EXPECT_EQ(info.Channels, 2);
        EXPECT_NEAR(double(info.Duration), 2000.0, 100.0);  // MP3: the encoder's padding counts
        EXPECT_GT(info.FileSize, 0u);
        if (c.tagged) {
            EXPECT_EQ(info.Title, QStringLiteral("Μουσική"));
            EXPECT_EQ(info.Artist, QStringLiteral("夜"));
        }
    }
    // A damaged file and one of an unknown kind: nothing but the name.
    const QString broken = QDir(dir.path()).filePath(QStringLiteral("broken.ogg"));
    testsupport::writeFile(broken, "OggS and nothing more");
    TStreamInfo info;
    EXPECT_EQ(reader.read(broken, info), StreamInfoReader::Family::None);
    EXPECT_EQ(info.FileName, QStringLiteral("broken.ogg"));
    EXPECT_EQ(info.SampleRate, 0u);
    EXPECT_EQ(reader.read(QStringLiteral("/nowhere/song.xyz"), info), StreamInfoReader::Family::None);
    EXPECT_EQ(info.FileName, QStringLiteral("song.xyz"));
}

} // namespace
