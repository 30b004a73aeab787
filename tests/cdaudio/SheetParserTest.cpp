// The cue-sheet and cdrdao-table readers: what they keep, and the faults they name.

#include "cdaudio/CueSheet.h"
#include "cdaudio/TocSheet.h"

#include <gtest/gtest.h>

using namespace cdaudio;

TEST(CueSheetParser, KeepsFilesTracksIndexesAndGaps)
{
    // The unquoted name comes back whole, spaces and parentheses included, and BINARY is taken as
    // its type.
    const CueParseResult r = parseCueSheet(
        "CATALOG 0123456789012\n"
        "FILE My Disc (Live).bin BINARY\n"           // a name without quotes may hold blanks
        "  TRACK 01 AUDIO\n    FLAGS DCP\n    INDEX 01 00:00:00\n"
        "  TRACK 02 MODE1/2048\n    PREGAP 00:02:00\n    INDEX 00 01:00:00\n    INDEX 01 01:02:10\n"
        "FILE \"second.wav\" WAVE\n"
        "  TRACK 03 AUDIO\n    INDEX 01 00:00:00\n    POSTGAP 00:00:30\n");
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.sheet.files.size(), 2u);
    EXPECT_EQ(r.sheet.files[0].name, "My Disc (Live).bin");
    EXPECT_EQ(r.sheet.files[1].type, CueFileType::Wave);
    ASSERT_EQ(r.sheet.tracks.size(), 3u);
    const CueTrack& data = r.sheet.tracks[1];
    EXPECT_FALSE(data.audio);
    EXPECT_EQ(data.sectorBytes, 2048);
    // PREGAP 00:02:00 is 150 frames. INDEX 00 at 01:00:00 is 60 × 75 = 4500, and INDEX 01 at
    // 01:02:10 is 4500 + 150 + 10 = 4660.
    EXPECT_EQ(data.pregap, 150);
    EXPECT_EQ(data.index00, 4500);
    EXPECT_EQ(data.index01, 4660);
    // Track 3 belongs to the second FILE, index 1, and its POSTGAP 00:00:30 is 30 frames.
    EXPECT_EQ(r.sheet.tracks[2].file, 1);
    EXPECT_EQ(r.sheet.tracks[2].postgap, 30);
}

TEST(CueSheetParser, NamesWhatIsWrong)
{
    const std::string ok = "FILE \"a.bin\" BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n";
    // `line` is the line the parser blames, counting from 1, or 0 for a fault of the sheet as a
    // whole, such as a FILE left without a track at the end. An empty `error` marks a sheet that
    // must parse.
    struct Case {
        std::string text;
        const char* error;
        int line;
    } cases[] = {
        {"", "no track", 0},
        {"REM only a comment\n", "no track", 0},
        {"TRACK 01 AUDIO\nINDEX 01 00:00:00\n", "TRACK before any FILE", 1},
        {"FILE \"a.mp3\" MP3\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n", "unsupported FILE type MP3", 1},
        {"FILE \"a.bin\"\n", "FILE needs a name and a type", 1},
        // A track without INDEX 01 is named by its TRACK line.
        {"FILE \"a.bin\" BINARY\nTRACK 01 AUDIO\n", "track 1 has no INDEX 01", 2},
        {"FILE \"a.bin\" BINARY\nTRACK 01 AUDIO\nTRACK 02 AUDIO\nINDEX 01 00:00:00\n", "track 1 has no INDEX 01", 2},
        {ok + "TRACK 03 AUDIO\nINDEX 01 00:01:00\n", "track numbers do not follow one another", 4},
        {ok + "TRACK 01 AUDIO\nINDEX 01 00:01:00\n", "track numbers do not follow one another", 4},
        {"FILE \"a.bin\" BINARY\nTRACK 00 AUDIO\n", "bad track number 00", 2},
        {"FILE \"a.bin\" BINARY\nTRACK 100 AUDIO\n", "bad track number 100", 2},
        {"FILE \"a.bin\" BINARY\nTRACK 01 MODE9/1234\n", "unsupported track mode MODE9/1234", 2},
        {"FILE \"a.bin\" BINARY\nTRACK 01 AUDIO\nINDEX 01 00:60:00\n", "bad time 00:60:00", 3},
        {"FILE \"a.bin\" BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:75\n", "bad time 00:00:75", 3},
        {"FILE \"a.bin\" BINARY\nTRACK 01 AUDIO\nINDEX 01 1:2\n", "bad time 1:2", 3},
        {"FILE \"a.bin\" BINARY\nTRACK 01 AUDIO\nINDEX 01 99999:00:00\n", "bad time 99999:00:00", 3},
        {"FILE \"a.bin\" BINARY\nTRACK 01 AUDIO\nINDEX 01\n", "INDEX needs a number and a time", 3},
        {ok + "TRACK 02 AUDIO\nINDEX 01 00:00:00\nTRACK 03 AUDIO\nINDEX 01 00:00:00\n", "", 0},
        {ok + "TRACK 02 AUDIO\nINDEX 01 00:01:00\nTRACK 03 AUDIO\nINDEX 01 00:00:30\n", "INDEX runs backwards", 7},
        {ok + "INDEX 01 00:00:01\n", "INDEX 01 given twice", 4},
        {"FILE \"a.bin\" BINARY\nTRACK 01 AUDIO\nINDEX 02 00:00:00\n", "INDEX before INDEX 01", 3},
        {"FILE \"a.bin\" BINARY\nINDEX 01 00:00:00\n", "INDEX outside a track", 2},
        {"FILE \"a.bin\" BINARY\nPREGAP 00:02:00\n", "gap outside a track", 2},
        {ok + "FILE \"b.bin\" BINARY\n", "FILE without a track", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const CueParseResult r = parseCueSheet(c.text);
        EXPECT_EQ(r.ok, std::string(c.error).empty());
        EXPECT_EQ(r.error, c.error);
        EXPECT_EQ(r.errorLine, c.line);
    }
}

TEST(CueSheetParser, TimesAreMinutesSecondsFrames)
{
    // Results are frames at 75 per second, and −1 marks rejected text. 03:20:00 is 200 × 75 =
    // 15000 and 120:00:00 is 7200 × 75 = 540000. Minutes past 99 and single-digit fields are
    // accepted, while two or four fields are not.
    const std::pair<const char*, std::int64_t> cases[] = {
        {"00:00:00", 0}, {"00:00:74", 74}, {"00:01:00", 75}, {"03:20:00", 15000}, {"120:00:00", 540000},
        {"0:0:0", 0},    {"00:00", -1},    {"00:00:00:00", -1}, {"-1:00:00", -1}, {"00::00", -1},
        {"", -1},        {"aa:bb:cc", -1},
    };
    for (const auto& [text, frames] : cases)
        EXPECT_EQ(parseCueTime(text), frames) << text;
}

TEST(TocSheetParser, KeepsPiecesAndStart)
{
    const TocParseResult r = parseTocSheet(
        "CD_ROM\nCATALOG \"0123456789012\"\n"
        "CD_TEXT { LANGUAGE_MAP { 0:EN } LANGUAGE 0 { TITLE \"a // b\" SIZE_INFO { 0, 1, 2, 255 } } }\n"
        "TRACK MODE1\nDATAFILE \"data.iso\" 00:10:00\n"
        "TRACK AUDIO RW_RAW\nCOPY\nPRE_EMPHASIS\nTWO_CHANNEL_AUDIO\n"
        "SILENCE 1176\nAUDIOFILE \"x.wav\" #44 588 00:01:00 SWAP\nSTART 00:00:01\nINDEX 00:00:30\n"
        "TRACK AUDIO\nZERO AUDIO 00:00:02\nFILE \"x.wav\" 00:01:00\n");
    ASSERT_TRUE(r.ok) << r.error;
    // x.wav is named twice but listed once, and the CD_TEXT block with // inside its quoted title
    // does not stop the sheet from parsing.
    EXPECT_EQ(r.sheet.files, (std::vector<std::string>{"data.iso", "x.wav"}));
    ASSERT_EQ(r.sheet.tracks.size(), 3u);
    EXPECT_FALSE(r.sheet.tracks[0].audio);
    EXPECT_EQ(r.sheet.tracks[0].sectorBytes, 2048);
    // DATAFILE's 00:10:00 gives a piece of 10 × 75 = 750 frames, and MODE1 gives 2048-byte
    // sectors.
    EXPECT_EQ(r.sheet.tracks[0].pieces[0].frames, 750);
    const TocTrack& audio = r.sheet.tracks[1];
    ASSERT_EQ(audio.pieces.size(), 2u);
    // SILENCE 1176 becomes 2 frames of 588 samples each, and file −1 marks the piece as having no
    // file.
    EXPECT_EQ(audio.pieces[0].file, -1);
    EXPECT_EQ(audio.pieces[0].frames, 2);
    EXPECT_EQ(audio.pieces[1].file, 1);
    // In AUDIOFILE, "#44" is a byte offset and 588 a count of 4-byte samples, so the piece starts
    // at 44 + 2352. Its length 00:01:00 is 75 frames.
    EXPECT_EQ(audio.pieces[1].byteStart, 44u + 588 * 4);
    EXPECT_EQ(audio.pieces[1].frames, 75);
    EXPECT_TRUE(audio.pieces[1].swap);
    EXPECT_EQ(audio.startFrames, 1);
    EXPECT_EQ(audio.startAfterPieces, -1);
    // FILE's start time 00:01:00 becomes 75 × 2352 bytes, and with no length given, frames is −1.
    EXPECT_EQ(r.sheet.tracks[2].pieces[1].byteStart, 75u * 2352);
    EXPECT_EQ(r.sheet.tracks[2].pieces[1].frames, -1);
}

TEST(TocSheetParser, NamesWhatIsWrong)
{
    struct Case {
        const char* text;
        const char* error;
        int line;
    } cases[] = {
        {"CD_DA\n", "no track", 0},
        {"CD_DA\nTRACK AUDIO\n", "track 1 has no audio", 0},
        {"CD_DA\nAUDIOFILE \"a.raw\" 0\n", "AUDIOFILE before the first TRACK", 2},
        {"TRACK VIDEO\n", "unsupported track mode VIDEO", 1},
        {"TRACK AUDIO\nAUDIOFILE a.raw 0\n", "AUDIOFILE needs a quoted file name", 2},
        {"TRACK AUDIO\nAUDIOFILE \"a.raw\n", "unterminated string", 2},
        {"TRACK AUDIO\nAUDIOFILE \"a.raw\"\n", "AUDIOFILE needs a start", 2},
        {"TRACK AUDIO\nAUDIOFILE \"a.raw\" 0 1000\n", "length 1000 is not a whole number of frames", 2},
        {"TRACK AUDIO\nAUDIOFILE \"a.raw\" 0 00:61:00\n", "malformed value 00:61:00", 2},
        {"TRACK AUDIO\nAUDIOFILE \"a.raw\" #x 0\n", "malformed value #x", 2},
        {"TRACK AUDIO\nFIFO \"pipe\" 100\n", "unsupported statement FIFO", 2},
        {"TRACK AUDIO\nAUDIOFILE \"a.raw\" 0\nPREGAP 00:00:02\n", "PREGAP must open its track", 3},
        {"TRACK MODE1\nAUDIOFILE \"a.raw\" 0\n", "audio file in a data track", 2},
        {"TRACK AUDIO\nDATAFILE \"a.iso\"\n", "DATAFILE in an audio track", 2},
        {"CD_TEXT { LANGUAGE 0 { TITLE \"x\" }\nTRACK AUDIO\n", "unterminated block", 2},
        {"CD_TEXT TITLE\n", "'{' expected", 1},
        {"TRACK AUDIO\nSILENCE\n", "a length is missing", 2},
        {"} TRACK AUDIO\n", "unexpected }", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const TocParseResult r = parseTocSheet(c.text);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error, c.error);
        EXPECT_EQ(r.errorLine, c.line);
    }

    // 100 opening braces go past the nesting limit and 100 tracks go past the limit of 99, so each
    // sheet is refused with its own message.
    std::string deep = "CD_TEXT ";
    for (int i = 0; i < 100; ++i)
        deep += "{ ";
    EXPECT_EQ(parseTocSheet(deep).error, "blocks nested too deep");
    std::string many;
    for (int i = 0; i < 100; ++i)
        many += "TRACK AUDIO\nSILENCE 00:00:01\n";
    EXPECT_EQ(parseTocSheet(many).error, "more than 99 tracks");
}
