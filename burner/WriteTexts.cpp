/*
 * Turns the codes and device data a disc-writing control reports into the strings the windows and
 * the command line show. Most functions switch from a code to a fixed string and fall back to a
 * generic text for codes they do not know. Device errors instead index a table offset by
 * firstDeviceError. writeErrorReport builds on writeErrorMessage, which calls deviceErrorText for
 * write error 3. Both check extendedDeviceError, so the extended text is never added twice.
 * Nothing keeps state between calls.
 */
#include "burner/WriteTexts.h"

#include <array>
#include <utility>

namespace burner {

namespace {

// Subtracted from a device error code to get its index in deviceTexts: code 1008 becomes index 8,
// "A buffer under-run has occurred".
constexpr int firstDeviceError = 1000;

// Device errors 1000 .. 1053; 1051 is built with the extended error instead.
const std::array<const char*, 54> deviceTexts = {
    "No additional error data was reported",
    "Abnormal I/O Termination",
    "The drive is not ready",
    "Communication with drive failed",
    "The drive could not track properly",
    "Writing error of unknown origin",
    "Writing occurred, but recovery is needed",
    "Recovery attempt failed",
    "A buffer under-run has occurred",
    "The disc could not be read",
    "The drive's attempts at reading retries failed",
    "Reading timed out",
    "While reading, the LEC was not recovered",
    "The CIRC could not be validated",
    "Reading of the UPC failed",
    "Reading of the ISRC failed",
    "Streaming while reading was interrupted",
    "Drive could not position media",
    "Disc writing error",
    "A transfer error occurred to the drive",
    "Disc writing error",
    "\"Error trying to write past the end of the media",
    "Disc writing error",
    "Disc writing error",
    "Disc writing error",
    "Disc writing error",
    "The SCSI/ATAPI bus was reset and caused a write failure",
    "Write command changed while in progress",
    "The disc is not compatible with the drive mode",
    "The drive does not recognize the format of the disc",
    "The disc format is not compatible with the drive",
    "The disc is an unknown format",
    "Incompatible drive format",
    "A disc is not present",
    "The drive had an unknown failure",
    "Drive timed out",
    "The disc could not be erased",
    "The table of contents is unrecoverable",
    "Error trying to write past the user area of the media",
    "Packet recording is not configured correctly",
    "The current track mode is incompatible with the disc format",
    "Packet recording has incorrect size",
    "A generic session closing error occurred",
    "Error closing Lead-in area",
    "Error closing Lead-out area",
    "While closing, the track was never completed",
    "Error attempting to write to a reserved track",
    "Power calibration area is full",
    "A flaw exists in the Power calibration area",
    "The disc's PMA could not be updated",
    "The disc's PMA is full",
    "An unknown device error has occurred",
    "No Error Reported",
    "A seek command was interrupted by another command",
};

// The one device error whose message in writeErrorMessage carries the extended error text;
// writeErrorReport tests it too so that text is not added a second time.
constexpr int extendedDeviceError = 1051;

} // namespace

// Puts a colon and three spaces after the device and one space between product and vendor, e.g.
// ("0:1:0", "Writer", "Maker") gives "0:1:0:   Writer Maker".
QString deviceEntry(const QString& device, const QString& product, const QString& vendor)
{
    return device + QStringLiteral(":   ") + product + QLatin1Char(' ') + vendor;
}

// Starts at maxSpeed and steps down by 4 while the speed is above 4; from 4 or less it halves with
// integer division until 0 ends the loop. Example: 10 gives 10x, 6x, 2x, 1x; 24 gives 24x, 20x,
// 16x, 12x, 8x, 4x, 2x, 1x; 5 gives 5x, 1x.
QStringList writeSpeeds(int maxSpeed)
{
    // Zero or a negative maximum offers only "Default", which speedOfEntry maps to 0.
    if (maxSpeed < 1)
        return {QStringLiteral("Default")};
    QStringList speeds;
    for (int s = maxSpeed; s > 0; s = s > 4 ? s - 4 : s / 2)
        speeds << QString::number(s) + QLatin1Char('x');
    return speeds;
}

// Reverses writeSpeeds for one entry: "12x" gives 12, while "Default", "x", "abcx", "0x" and "-2x"
// all give 0.
int speedOfEntry(const QString& entry)
{
    if (!entry.endsWith(QLatin1Char('x')))
        return 0;
    bool ok = false;
    // Drops the trailing 'x' and parses the rest as a decimal integer; ok stays false for an empty
    // or non-numeric remainder.
    const int speed = entry.chopped(1).toInt(&ok);
    return ok && speed > 0 ? speed : 0;
}

// Any status other than 0, 1 or 2 falls back to "Unknown".
QString discStatusText(int discStatus)
{
    switch (discStatus) {
    case 0: return QStringLiteral("Empty Disc");
    case 1: return QStringLiteral("Disc Open");
    case 2: return QStringLiteral("Disc is Closed");
    default: return QStringLiteral("Unknown");
    }
}

// Only the codes 0, 16 and 32 have names; every other value reads "Unknown".
QString discTypeText(int discType)
{
    switch (discType) {
    case 0: return QStringLiteral("CD-DA/CD-ROM");
    case 16: return QStringLiteral("CDI");
    case 32: return QStringLiteral("CD-ROM XA");
    default: return QStringLiteral("Unknown");
    }
}

// Codes below 1000 or above 1053 give an empty string, so a message built from it in
// writeErrorMessage is only the " (code)." part, e.g. " (999).".
QString deviceErrorText(int deviceError)
{
    const int index = deviceError - firstDeviceError;
    // Both bounds are checked on the signed index before it is converted to size_t, so a negative
    // difference never reaches the array as a huge index.
    if (index < 0 || index >= int(deviceTexts.size()))
        return {};
    return QString::fromUtf8(deviceTexts[std::size_t(index)]);
}

// Only write error 3 reads deviceError: it takes the device text and appends the code in
// parentheses, and with device error 1051 also the extended text. Example: (3, 1008) gives "A
// buffer under-run has occurred (1008)."; codes 0 to 2, 4 and 5 ignore both other arguments.
QString writeErrorMessage(int writeError, int deviceError, const QString& extended)
{
    switch (writeError) {
    case 0: return QStringLiteral("The read buffer could not be initialized...check your memory/disc resources.");
    case 1: return QStringLiteral("The write buffer could not be initialized...check your memory/disc resources.");
    case 2: return QStringLiteral("A file error was encountered while writing the disc.");
    case 3:
        // With 1051 the label and the extended text follow the closing period directly: (3, 1051,
        // "X") gives "An unknown device error has occurred (1051).Extended Error Data -X".
        if (deviceError == extendedDeviceError)
            return deviceErrorText(deviceError) + QStringLiteral(" (") + QString::number(deviceError)
                + QStringLiteral(").") + QStringLiteral("Extended Error Data -") + extended;
        return deviceErrorText(deviceError) + QStringLiteral(" (") + QString::number(deviceError) + QStringLiteral(").");
    case 4: return QStringLiteral("Please add tracks and try again.");
    case 5: return QStringLiteral("The tracks have been added with invalid format...Please try again.");
    default: return QStringLiteral("Unknown writing error.");
    }
}

// Puts the extended text on a second line only when it is non-empty and writeErrorMessage did not
// already embed it; otherwise the message is returned unchanged.
QString writeErrorReport(int writeError, int deviceError, const QString& extended)
{
    const QString message = writeErrorMessage(writeError, deviceError, extended);
    // Must match the condition in writeErrorMessage's case 3 exactly; if the two differ, the
    // extended text would appear twice or not at all.
    const bool shown = writeError == 3 && deviceError == extendedDeviceError;
    return shown || extended.isEmpty() ? message : message + QLatin1Char('\n') + extended;
}

// Codes 0, 1, 2 and 4 name the file; 3 and any other code get a generic text without the file
// name.
QString fileErrorMessage(int fileError, const QString& fileName)
{
    switch (fileError) {
    case 0: return QStringLiteral("Error opening file: ") + fileName;
    case 1: return QStringLiteral("Error reading file: ") + fileName;
    case 2: return QStringLiteral("Error writing file: ") + fileName;
    case 4: return QStringLiteral("Error buffering file: ") + fileName;
    default: return QStringLiteral("Unknown file error!:");
    }
}

// Lines are separated by carriage returns alone, and the blank line and leading spaces set the
// final question apart.
QString noRecorderQuestion()
{
    return QStringLiteral("There are no compatible CDR drives reported. Please close the\r"
                          "other CD programs which is handling your CDR Drive (CD Player, \r"
                          "CD Ripper, CD Writer, etc.), then Start Kestrin CD Writer again.\r"
                          "\r"
                          "               Now start Kestrin CD Writer in any case?");
}

} // namespace burner
