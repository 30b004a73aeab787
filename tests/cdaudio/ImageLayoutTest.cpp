// Images as users have them: several files, WAVE files, big-endian audio, gaps, data tracks,
// sheets written on Windows, cdrdao tables. Each case gives the TOC and the audio the drive
// calls must hand over.

#include "DiscFixture.h"
#include "tools/CdImageWriter.h"

#include <gtest/gtest.h>

using namespace cdtest;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Tone-pattern bytes for frames first to first + frames of the given track, using the default
// pattern of expectedTrackBytes.
Bytes tone(int track, std::uint32_t first, std::uint32_t frames)
{
    return cdimage::expectedTrackBytes(track, first, frames);
}

Bytes silence(std::uint32_t frames)
{
    // Zero bytes, frames × CD_FRAME_BYTES long.
    return Bytes(std::size_t(frames) * CD_FRAME_BYTES, 0);
}

Bytes text(const std::string& s)
{
    // Sheet text kept byte for byte, so a BOM and CRLF line ends survive.
    return Bytes(s.begin(), s.end());
}

// One image to lay out: the files to write, the expected track starts ending with the lead-out,
// which tracks are data, and the audio that a read from block 0 up to the lead-out returns.
struct ImageCase {
    const char* what;
    std::string sheet;                                 // file name of the cue sheet or table
    std::vector<std::pair<std::string, Bytes>> files;  // the sheet itself is among them
    std::vector<std::uint32_t> starts;                 // every track, then the lead-out
    std::vector<bool> dataTracks;                      // empty: all audio
    Bytes audio;                                       // what reading the disc from block 0 gives
};

std::vector<ImageCase> imageCases()
{
    // A frame cut short at the end of a WAVE file is completed with silence.
    Bytes partial = tone(1, 10, 1);
    // The first 1000 of the frame's 2352 bytes. The read is expected to hand this frame back
    // zero-filled to full length.
    partial.resize(1000);
    Bytes partialRead = partial;
    partialRead.resize(CD_FRAME_BYTES, 0);
    // Five frames of 0xAB stand for a data track's sectors.
    Bytes mixedData(5 * std::size_t(CD_FRAME_BYTES), 0xAB);

    // Each track start is the running sum of what comes before it. In the gap-file case, track 2
    // begins at INDEX 01 after 1.bin's 20 tone and 6 silent frames, at 26, and track 3 begins 2
    // frames into 3.bin, at 60 + 2 = 62. In cut.toc, #100 skips 100 bytes and START puts track 2
    // after 4 silent frames, at 14. There, 5880 and 11760 samples are 10 and 20 frames of 588
    // samples, so the lead-out lands at 34.
    return {
        {"one FILE per track, named unlike the sheet, pregap inside a file",
         "album.cue",
         {{"album.cue", text("REM GENRE Rock\nPERFORMER \"Band\"\n"
                             "FILE \"01 - Intro.bin\" BINARY\n  TRACK 01 AUDIO\n    TITLE \"Intro\"\n    INDEX 01 00:00:00\n"
                             "FILE \"02 - Song.bin\" BINARY\n  TRACK 02 AUDIO\n    INDEX 00 00:00:00\n    INDEX 01 00:00:10\n"
                             "FILE \"Track 3.bin\" BINARY\n  TRACK 03 AUDIO\n    INDEX 01 00:00:00\n    INDEX 02 00:00:05\n")},
          {"01 - Intro.bin", tone(0, 0, 30)},
          {"02 - Song.bin", concat({silence(10), tone(1, 0, 40)})},
          {"Track 3.bin", tone(2, 0, 20)}},
         {0, 40, 80, 100},
         {},
         concat({tone(0, 0, 30), silence(10), tone(1, 0, 40), tone(2, 0, 20)})},

        {"gaps at the end of the previous FILE: INDEX 00 before the FILE of INDEX 01",
         "gapfiles.cue",
         {{"gapfiles.cue", text("FILE \"1.bin\" BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n"
                                "TRACK 02 AUDIO\nINDEX 00 00:00:20\n"
                                "FILE \"2.wav\" WAVE\nINDEX 01 00:00:00\nTRACK 03 AUDIO\nINDEX 00 00:00:30\n"
                                "FILE \"3.bin\" BINARY\nINDEX 01 00:00:02\n")},
          {"1.bin", concat({tone(0, 0, 20), silence(6)})},
          {"2.wav", waveFile(tone(1, 0, 34))},
          {"3.bin", concat({silence(2), tone(2, 0, 10)})}},
         {0, 26, 62, 72},
         {},
         concat({tone(0, 0, 20), silence(6), tone(1, 0, 34), silence(2), tone(2, 0, 10)})},

        {"the first track's gap in a FILE of its own",
         "hidden.cue",
         {{"hidden.cue", text("FILE \"gap.bin\" BINARY\nTRACK 01 AUDIO\nINDEX 00 00:00:00\n"
                              "FILE \"1.bin\" BINARY\nINDEX 01 00:00:00\nTRACK 02 AUDIO\nINDEX 01 00:00:10\n")},
          {"gap.bin", tone(3, 0, 5)},
          {"1.bin", concat({tone(0, 0, 10), tone(1, 0, 4)})}},
         {5, 15, 19},
         {},
         concat({tone(3, 0, 5), tone(0, 0, 10), tone(1, 0, 4)})},

        {"WAVE files, one with a list chunk, one ending in part of a frame",
         "waves.cue",
         {{"waves.cue", text("FILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n"
                             "FILE \"b.wav\" WAVE\nTRACK 02 AUDIO\nINDEX 01 00:00:00\n")},
          {"a.wav", waveFile(tone(0, 0, 20), true)},
          {"b.wav", waveFile(concat({tone(1, 0, 10), partial}))}},
         {0, 20, 31},
         {},
         concat({tone(0, 0, 20), tone(1, 0, 10), partialRead})},

        {"a WAVE entry naming headerless audio",
         "raw.cue",
         {{"raw.cue", text("FILE \"raw.bin\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n")},
          {"raw.bin", tone(0, 0, 12)}},
         {0, 12},
         {},
         tone(0, 0, 12)},

        {"big-endian (MOTOROLA) audio",
         "motorola.cue",
         {{"motorola.cue", text("FILE \"m.bin\" MOTOROLA\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n"
                                "TRACK 02 AUDIO\nINDEX 01 00:00:15\n")},
          {"m.bin", swapBytes(concat({tone(0, 0, 15), tone(1, 0, 15)}))}},
         {0, 15, 30},
         {},
         concat({tone(0, 0, 15), tone(1, 0, 15)})},

        {"PREGAP and POSTGAP are silence the file does not hold",
         "gaps.cue",
         {{"gaps.cue", text("FILE \"gaps.bin\" BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n"
                            "TRACK 02 AUDIO\nPREGAP 00:00:05\nINDEX 01 00:00:20\nPOSTGAP 00:00:03\n")},
          {"gaps.bin", concat({tone(0, 0, 20), tone(1, 0, 20)})}},
         {0, 25, 48},
         {},
         concat({tone(0, 0, 20), silence(5), tone(1, 0, 20), silence(3)})},

        {"sheet written on Windows: BOM, CRLF, lower case, drive path, other letter case",
         "win.cue",
         {{"win.cue", text("\xEF\xBB\xBF" "file \"C:\\Rips\\DISC.BIN\" binary\r\n  track 01 audio\r\n"
                           "    index 01 00:00:00\r\n  track 02 audio\r\n    index 01 00:00:07\r\n")},
          {"disc.bin", concat({tone(0, 0, 7), tone(1, 0, 8)})}},
         {0, 7, 15},
         {},
         concat({tone(0, 0, 7), tone(1, 0, 8)})},

        {"the one FILE is missing but <sheet>.bin is there",
         "lost.cue",
         {{"lost.cue", text("FILE \"elsewhere/other.bin\" BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n")},
          {"lost.bin", tone(0, 0, 9)}},
         {0, 9},
         {},
         tone(0, 0, 9)},

        {"a data track after the audio is listed but not read as audio",
         "mixed.cue",
         {{"mixed.cue", text("FILE \"mixed.bin\" BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n"
                             "TRACK 02 MODE1/2352\nINDEX 01 00:00:10\n")},
          {"mixed.bin", concat({tone(0, 0, 10), mixedData})}},
         {0, 10, 15},
         {false, true},
         tone(0, 0, 10)},

        {"cdrdao: a MODE1 data track after the audio is listed but not read as audio",
         "enhanced.toc",
         {{"enhanced.toc", text("CD_ROM_XA\nTRACK AUDIO\nFILE \"a.raw\" 0\nTRACK MODE1\nDATAFILE \"d.iso\"\n")},
          {"a.raw", swapBytes(tone(0, 0, 10))},
          {"d.iso", Bytes(4 * 2048, 0xAB)}},
         {0, 10, 14},
         {false, true},
         tone(0, 0, 10)},

        {"a data track between audio tracks ends a read at its start",
         "middle.cue",
         {{"middle.cue", text("FILE \"m.bin\" BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n"
                              "TRACK 02 MODE2/2352\nINDEX 01 00:00:08\nTRACK 03 AUDIO\nINDEX 01 00:00:13\n")},
          {"m.bin", concat({tone(0, 0, 8), mixedData, tone(2, 0, 6)})}},
         {0, 8, 13, 19},
         {false, true, false},
         tone(0, 0, 8)},

        {"a track of no frames",
         "empty-track.cue",
         {{"empty-track.cue", text("FILE \"e.bin\" BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n"
                                   "TRACK 02 AUDIO\nINDEX 01 00:00:10\nTRACK 03 AUDIO\nINDEX 01 00:00:10\n")},
          {"e.bin", concat({tone(0, 0, 10), tone(2, 0, 10)})}},
         {0, 10, 10, 20},
         {},
         concat({tone(0, 0, 10), tone(2, 0, 10)})},

        {"cdrdao: raw files are big-endian unless SWAP, WAVE files little-endian, CD-TEXT skipped",
         "disc.toc",
         {{"disc.toc", text("CD_DA\n"
                            "CD_TEXT { LANGUAGE_MAP { 0 : EN }\n  LANGUAGE 0 { TITLE \"Disc {1} \\\"x\\\"\" PERFORMER \"Someone\" } }\n"
                            "// the first track\n"
                            "TRACK AUDIO\nNO COPY\nCD_TEXT { LANGUAGE 0 { TITLE \"One\" } }\nAUDIOFILE \"be.raw\" 0\n"
                            "TRACK AUDIO\nISRC \"DEXXX0000001\"\nFILE \"le.raw\" SWAP 0 00:00:10\n"
                            "TRACK AUDIO\nPREGAP 00:00:02\nFILE \"w.wav\" 0\n")},
          {"be.raw", swapBytes(tone(0, 0, 20))},
          {"le.raw", tone(1, 0, 10)},
          {"w.wav", waveFile(tone(2, 0, 15))}},
         {0, 20, 32, 47},
         {},
         concat({tone(0, 0, 20), tone(1, 0, 10), silence(2), tone(2, 0, 15)})},

        {"cdrdao: byte offset, start and length in samples, SILENCE then START",
         "cut.toc",
         {{"cut.toc", text("CD_DA\nTRACK AUDIO\nFILE \"data.raw\" #100 0 00:00:10\n"
                           "TRACK AUDIO\nSILENCE 00:00:04\nSTART\nFILE \"data.raw\" #100 5880 11760\n")},
          {"data.raw", concat({Bytes(100, 0x55), swapBytes(tone(0, 0, 30))})}},
         {0, 14, 34},
         {},
         concat({tone(0, 0, 10), silence(4), tone(0, 10, 20)})},
    };
}

}  // namespace

TEST(ImageLayout, TocAndAudioOfEachKindOfImage)
{
    CDDriveList list{};
    list.capacity = CD_MAX_DRIVES;
    // Real drives are counted with an empty image list, so the image under test is the next drive.
    const int real = [&] {
        ImageDrives none({});
        return GetCDList(&list);
    }();
    for (const ImageCase& c : imageCases()) {
        SCOPED_TRACE(c.what);
        // A fresh folder for each case, so one case's files cannot satisfy another case's sheet,
        // which matters for the lost.cue fallback.
        ImageFolder folder;
        for (const auto& [name, bytes] : c.files)
            folder.write(name, bytes);
        // Only this case's sheet is listed, because the previous iteration's ImageDrives has
        // already cleared its list.
        ImageDrives drives({folder.path(c.sheet)});
        OpenDrive drive(real);
        ASSERT_NE(drive.handle(), 0u);
        const Toc toc = readToc(drive.handle());
        ASSERT_TRUE(toc.ok);
        EXPECT_EQ(toc.first, 1);
        // last is the track count, one less than the number of starts, since starts include the
        // lead-out.
        EXPECT_EQ(toc.last, int(c.starts.size()) - 1);
        EXPECT_EQ(toc.starts, c.starts);

        CDToc raw{};
        ASSERT_EQ(ReadTOC(drive.handle(), &raw), 1);
        for (std::size_t t = 0; t + 1 < c.starts.size(); ++t) {
            // Tracks past the end of dataTracks count as audio, so an empty vector means every
            // track is audio.
            const bool data = t < c.dataTracks.size() && c.dataTracks[t];
            EXPECT_EQ((raw.entries[t].addressControl & 0x04) != 0, data) << "track " << t + 1;
        }

        // Reads the whole disc up to the lead-out. readFrames stops at the first call that
        // delivers nothing, so a data track cuts the audio short: only 8 frames come back in the
        // middle.cue case.
        const ReadResult read = readFrames(drive.handle(), 0, c.starts.back());
        // The size is checked first, so a short read fails clearly before the byte comparison.
        ASSERT_EQ(read.audio.size(), c.audio.size());
        EXPECT_TRUE(read.audio == c.audio);
    }
}
