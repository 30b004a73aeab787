/*
 * Table-driven checks of the burner's text helpers. They cover the write speed list and its
 * parsing back to a number, device entries and disc labels, messages for write, device and file
 * errors, and error reports that add a reason line. Each case compares the helper's QString,
 * converted to std::string, against the exact expected text.
 */
#include "burner/WriteTexts.h"

#include <gtest/gtest.h>

namespace {

// Converts to std::string so that failures print readable text and compare against plain char
// literals.
std::string s(const QString& text) { return text.toStdString(); }

// The list starts at the maximum and steps down by 4 while above 4, then halves: 10 gives 6, then
// 2, then 1. Odd values halve downward, so 3 gives 1. A maximum of zero or less yields only
// "Default".
TEST(WriteTexts, SpeedListStepsDownByFourThenHalves)
{
    const struct {
        int max;
        const char* speeds;
    } cases[] = {
        {24, "24x 20x 16x 12x 8x 4x 2x 1x"},
        {10, "10x 6x 2x 1x"},
        {48, "48x 44x 40x 36x 32x 28x 24x 20x 16x 12x 8x 4x 2x 1x"},
        {4, "4x 2x 1x"},
        {3, "3x 1x"},
        {1, "1x"},
        {0, "Default"},
        {-1, "Default"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(s(burner::writeSpeeds(c.max).join(QLatin1Char(' '))), c.speeds) << c.max;
    // "Default" maps to 0; otherwise the number before the x is read.
    EXPECT_EQ(burner::speedOfEntry(QStringLiteral("Default")), 0);
    EXPECT_EQ(burner::speedOfEntry(QStringLiteral("16x")), 16);
}

// A device entry is the path, a colon, three spaces, then the model and vendor separated by one
// space. Status and type codes with no table entry read "Unknown".
TEST(WriteTexts, RecorderEntriesAndDiscLabels)
{
    const struct {
        QString text;
        const char* expected;
    } cases[] = {
        {burner::deviceEntry("/dev/sr0", "DVDRAM GH24NSD1", "HL-DT-ST"), "/dev/sr0:   DVDRAM GH24NSD1 HL-DT-ST"},
        {burner::discStatusText(1), "Disc Open"},
        {burner::discStatusText(7), "Unknown"},
        {burner::discTypeText(32), "CD-ROM XA"},
        {burner::discTypeText(1), "Unknown"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(s(c.text), c.expected);
}

// Write code 3 is a device error and looks up the device code. Code 1051 appends "Extended Error
// Data -" and the sense text. Device codes outside 1000 to 1053 leave only " (code).". Other write
// codes ignore the device code, and 6 or any negative code reads "Unknown writing error.".
TEST(WriteTexts, WriteAndDeviceErrorMessages)
{
    const struct {
        int write, device;
        const char* expected;
    } cases[] = {
        {0, 0, "The read buffer could not be initialized...check your memory/disc resources."},
        {1, 0, "The write buffer could not be initialized...check your memory/disc resources."},
        {2, 0, "A file error was encountered while writing the disc."},
        {3, 1000, "No additional error data was reported (1000)."},
        {3, 1008, "A buffer under-run has occurred (1008)."},
        {3, 1018, "Disc writing error (1018)."},
        {3, 1019, "A transfer error occurred to the drive (1019)."},
        {3, 1021, "\"Error trying to write past the end of the media (1021)."},
        {3, 1025, "Disc writing error (1025)."},
        {3, 1050, "The disc's PMA is full (1050)."},
        {3, 1052, "No Error Reported (1052)."},
        {3, 1053, "A seek command was interrupted by another command (1053)."},
        {3, 1051, "An unknown device error has occurred (1051).Extended Error Data -sense 5/24/00"},
        {3, 999, " (999)."},
        {3, 1054, " (1054)."},
        {4, 0, "Please add tracks and try again."},
        {5, 0, "The tracks have been added with invalid format...Please try again."},
        {6, 0, "Unknown writing error."},
        {-1, 0, "Unknown writing error."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(s(burner::writeErrorMessage(c.write, c.device, QStringLiteral("sense 5/24/00"))), c.expected)
            << c.write << "/" << c.device;
    // Every code of the table has its own text.
    for (int code = 1000; code <= 1053; ++code)
        EXPECT_FALSE(burner::deviceErrorText(code).isEmpty()) << code;
}

// A non-empty reason is put on a second line after the code's message. For 1051 the reason is used
// as the sense text within the line instead, and an empty reason adds nothing.
TEST(WriteTexts, ReportsAddTheRunsReasonOnASecondLine)
{
    const QString reason = QStringLiteral("The image folder /x cannot be written: Read-only file system");
    EXPECT_EQ(s(burner::writeErrorReport(3, 1002, reason)),
              "The drive is not ready (1002).\nThe image folder /x cannot be written: Read-only file system");
    EXPECT_EQ(s(burner::writeErrorReport(2, 0, QStringLiteral("/m/a.mp3 is damaged: bad frame"))),
              "A file error was encountered while writing the disc.\n/m/a.mp3 is damaged: bad frame");
    // 1051 already carries it; without a reason the message is the code's alone.
    EXPECT_EQ(s(burner::writeErrorReport(3, 1051, QStringLiteral("sense"))),
              "An unknown device error has occurred (1051).Extended Error Data -sense");
    EXPECT_EQ(s(burner::writeErrorReport(3, 1005, {})), "Writing error of unknown origin (1005).");
}

// Each known code prefixes the path, while code 3 gives a fixed text with no path.
TEST(WriteTexts, FileErrorsNameTheFileExceptForUnknownCodes)
{
    const struct {
        int code;
        const char* expected;
    } cases[] = {
        {0, "Error opening file: /m/a.wav"},
        {1, "Error reading file: /m/a.wav"},
        {2, "Error writing file: /m/a.wav"},
        {4, "Error buffering file: /m/a.wav"},
        {3, "Unknown file error!:"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(s(burner::fileErrorMessage(c.code, QStringLiteral("/m/a.wav"))), c.expected);
}

} // namespace
