/*
 * Checks the mapping between file names and audio formats: the sanitiser changes only a fixed set
 * of characters, and each format's name and extension turn back into that format.
 */
#include "common/AudioFileNames.h"

#include <gtest/gtest.h>

using common::AudioFormat;

TEST(AudioFileNames, TheSanitiserReplacesOnlyTheForbiddenCharacters)
{
    // The period and the ampersand each become a hyphen, while spaces stay as they are.
    EXPECT_EQ(common::sanitizeFileName("Mr. Jones & Co"), "Mr- Jones - Co");
    EXPECT_EQ(common::sanitizeFileName("a\\b/c:d*e?f\"g<h>i|j.k&l"), "a-b-c-d-e-f-g-h-i-j-k-l");
    // Non-ASCII letters, brackets, '#', the apostrophe, '!' and leading or trailing spaces all
    // pass through unchanged.
    EXPECT_EQ(common::sanitizeFileName("  Ελληνικά 日本語 (live) [2] #1 ' ! "), "  Ελληνικά 日本語 (live) [2] #1 ' ! ");
}

TEST(AudioFileNames, FormatsNamesAndExtensionsGoBothWays)
{
    for (AudioFormat format : {AudioFormat::Wav, AudioFormat::Mp3, AudioFormat::Ogg, AudioFormat::Flac}) {
        EXPECT_EQ(common::formatNamed(common::nameOf(format)), format);
        EXPECT_EQ(common::formatOfPath("x" + common::extensionOf(format)), format);
        // The extension matches without regard to case, and the folder part of the path is
        // ignored.
        EXPECT_EQ(common::formatOfPath("/a/B" + common::extensionOf(format).toUpper()), format);
    }
    EXPECT_EQ(common::extensionOf(AudioFormat::Mp3), ".mp3");
    // Names must match exactly: an upper-case name, an empty string or a leading space is refused.
    for (const char* unknown : {"MP3", "opus", "FLAC", "", " mp3"})
        EXPECT_FALSE(common::formatNamed(unknown)) << unknown;
    // Only the last component's last extension counts, so "dir.mp3/song" and "song.mp3.convert"
    // give no format.
    for (const char* path : {"song", "song.opus", "dir.mp3/song", ".", "song.mp3.convert"})
        EXPECT_FALSE(common::formatOfPath(path)) << path;
}
