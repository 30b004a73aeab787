// Greek and Japanese song texts written by ffmpeg (ID3v2.3 in UTF-16, ASF) and oggenc (Vorbis
// comments) read back exactly.
#include "MadeWithTools.h"
#include "ReadInfo.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The em dash, Greek and Japanese lie outside Latin-1, so a Latin-1 reading would not give these
// strings back.
const QString kTitle = QStringLiteral("Ωδή στη χαρά — 歓喜の歌");
const QString kArtist = QStringLiteral("Μίκης Θεοδωράκης / 坂本龍一");
const QString kAlbum = QStringLiteral("Άλμπουμ 日本語のアルバム");

QStringList ffmpegTags()
{
    return {"-metadata", "title=" + kTitle, "-metadata", "artist=" + kArtist,
            "-metadata", "album=" + kAlbum};
}

TEST(Titles, NonLatinTextsReadBackExactly)
{
    QTemporaryDir dir;
    const QString tone = dir.filePath(QStringLiteral("tone.wav"));
    // One 2-second, 44.1 kHz stereo tone is the source for all three encodings.
    ASSERT_TRUE(infotest::makeTone(tone, 44100, 2, 2.0));
    const QStringList quiet = {"-hide_banner", "-loglevel", "error", "-y"};

    const QString plainMp3 = dir.filePath(QStringLiteral("plain.mp3"));
    // lame writes an untagged 128 kbit/s file. ffmpeg then copies the audio unchanged (-c copy)
    // and adds an ID3v2.3 tag with the texts.
    ASSERT_TRUE(infotest::make(QStringLiteral("lame"), {"--quiet", "-b", "128", tone, plainMp3}));
    const QString mp3 = dir.filePath(QStringLiteral("titled.mp3"));
    ASSERT_TRUE(infotest::make(QStringLiteral("ffmpeg"), quiet + QStringList{"-i", plainMp3, "-c", "copy",
                                                                             "-id3v2_version", "3"}
                                                             + ffmpegTags() + QStringList{mp3}));
    const QString wma = dir.filePath(QStringLiteral("titled.wma"));
    // The WAV is encoded to wmav2, with the texts written into the ASF header.
    ASSERT_TRUE(infotest::make(QStringLiteral("ffmpeg"), quiet + QStringList{"-i", tone, "-c:a", "wmav2"}
                                                             + ffmpegTags() + QStringList{wma}));
    const QString ogg = dir.filePath(QStringLiteral("titled.ogg"));
    // --utf8 tells oggenc the texts are UTF-8. "5/12" checks that only the number before the slash
    // becomes the track.
    ASSERT_TRUE(infotest::make(QStringLiteral("oggenc"), {"--quiet", "--utf8", "-t", kTitle, "-a", kArtist,
                                                          "-l", kAlbum, "-N", "5/12", "-o", ogg, tone}));

    for (const QString& path : {mp3, wma, ogg}) {
        SCOPED_TRACE(path.toStdString());
        const infotest::Info info = infotest::readInfo(path);
        ASSERT_TRUE(info.valid);
        EXPECT_EQ(info.title, kTitle);
        EXPECT_EQ(info.artist, kArtist);
        EXPECT_EQ(info.album, kAlbum);
    }
    // Only the Ogg file gets a track number, so only its track is checked.
    EXPECT_EQ(infotest::readInfo(ogg).track, 5);
}

} // namespace
