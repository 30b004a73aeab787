// Texts of the playlist: times, song names and the add-files dialog's filter.

#include "player/PlaylistTexts.h"

#include <gtest/gtest.h>

// 999 ms shows "00:00", so partial seconds are dropped, not rounded; from 3600000 ms an unpadded
// hour field comes first.
TEST(PlayerTexts, TimesShowMinutesAndSecondsAndHoursFromOneHourOn)
{
    const struct {
        std::uint32_t ms;
        const char* text;
    } cases[] = {
        {0, "00:00"},          {999, "00:00"},           {59999, "00:59"},
        {125000, "02:05"},     {3599999, "59:59"},       {3600000, "1:00:00"},
        {3725000, "1:02:05"},  {36000000, "10:00:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(playerTimeText(c.ms), QString::fromLatin1(c.text)) << c.ms;
}

// The file name is used until a title is set; a title without an artist gets "Unknown Artist"
// before the dash.
TEST(PlayerTexts, SongNameFromArtistTitleOrFileName)
{
    TStreamInfo info;
    info.FileName = QStringLiteral("song.mp3");
    EXPECT_EQ(songName(info), QStringLiteral("song.mp3"));
    info.Title = QStringLiteral("Καλημέρα 夜");
    EXPECT_EQ(songName(info), QStringLiteral("Unknown Artist-Καλημέρα 夜"));
    info.Artist = QStringLiteral("Björk");
    EXPECT_EQ(songName(info), QStringLiteral("Björk-Καλημέρα 夜"));
}

// The pipe-separated form alternates descriptions and patterns; in the "All playable files" line
// the native patterns come first and the plug-in patterns follow.
TEST(PlayerTexts, DialogFilterHasThreeLinesAndTurnsIntoQtForm)
{
    const QString native = QStringLiteral("*.wav;*.mp3;*.ogg;*.wma;");
    const QString plugins = QStringLiteral("*.flac;*.fla;");
    const QString filter = playableFilesFilter(native, plugins);
    EXPECT_EQ(filter, QStringLiteral("All playable files |*.wav;*.mp3;*.ogg;*.wma;*.flac;*.fla;|"
                                     "BASS native files (*.wav;*.mp3;*.ogg;*.wma;)|*.wav;*.mp3;*.ogg;*.wma;|"
                                     "Plug-in supported files (*.flac;*.fla;)|*.flac;*.fla;"));
    // The conversion turns each description and pattern pair into "description (patterns)", with
    // semicolons becoming spaces, the trailing one dropped, and ";;" between entries.
    EXPECT_EQ(qtFileDialogFilter(filter),
              QStringLiteral("All playable files (*.wav *.mp3 *.ogg *.wma *.flac *.fla);;"
                             "BASS native files (*.wav *.mp3 *.ogg *.wma);;"
                             "Plug-in supported files (*.flac *.fla)"));
    // With no plug-in loaded the plug-in line offers nothing, rather than every file.
    EXPECT_EQ(qtFileDialogFilter(playableFilesFilter(native, {})),
              QStringLiteral("All playable files (*.wav *.mp3 *.ogg *.wma);;BASS native files (*.wav *.mp3 *.ogg *.wma)"));
}
