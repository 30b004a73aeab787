/*
 * Registers the --toc command: its usage lines and a handler that parses --drive and --format,
 * selects a drive, reads its table of contents and prints one tab-separated line per track row.
 * The handler returns 2 for bad arguments or a drive that cannot be selected, 1 when no disc can
 * be read, and 0 after printing.
 */
#include "ripper/CommandLine.h"

#include "common/AudioFileNames.h"
#include "ripper/DriveState.h"
#include "ripper/RipperTexts.h"
#include "ripper/TrackRows.h"

namespace ripper {

// The track rows of the disc in a drive, as the track list holds them, one line per row.
HeadlessCommand tocCommand()
{
    return {QStringLiteral("--toc"),
            {QStringLiteral("  --toc [--drive D] [--format mp3|wav|ogg]"),
             QStringLiteral("                         print the track rows of the disc in drive D (an index"),
             QStringLiteral("                         from --list-drives, a device or a CD image; default 0):"),
             QStringLiteral("                         number, file name, length, size, frames; tab-separated")},
            [](const QStringList& given) {
                // A copy, since takeOption() removes what it recognizes; anything left over is an
                // unknown argument.
                QStringList arguments = given;
                QString error;
                const std::optional<QString> driveText = cli::takeOption(arguments, QStringLiteral("--drive"), error);
                const QString format =
                    cli::takeOption(arguments, QStringLiteral("--format"), error).value_or(QStringLiteral("mp3"));
                const std::optional<common::AudioFormat> known = common::formatNamed(format);
                // An unknown format leaves the extension empty, which is how it is rejected below.
                const QString extension = known ? common::extensionOf(*known) : QString();
                // Each check runs only while error is empty, so the first problem found is the one
                // reported.
                if (error.isEmpty() && !arguments.isEmpty())
                    error = QStringLiteral("Unknown argument: ") + arguments.first();
                if (error.isEmpty() && extension.isEmpty())
                    error = QStringLiteral("Unknown format: ") + format + QStringLiteral(" (mp3, wav, ogg or flac)");
                if (!error.isEmpty()) {
                    cli::complain(error);
                    return 2;
                }
                DriveState drive;
                // Without any drive the default drive has no disc, as the window would say.
                if (!drive.enumerate() && !driveText) {
                    cli::complain(texts::noDisc());
                    return 1;
                }
                if (!cli::selectDrive(drive, driveText.value_or(QStringLiteral("0")), error)) {
                    cli::complain(error);
                    return 2;
                }
                const std::vector<TrackRowTexts> rows =
                    drive.openAndReadToc() ? trackRowsFromToc(drive.toc(), extension) : std::vector<TrackRowTexts>{};
                if (rows.empty()) {
                    cli::complainNoDisc(drive);
                    return 1;
                }
                const QChar tab = QLatin1Char('\t');
                for (const TrackRowTexts& row : rows)
                    cli::printLine(row.number + tab + row.saveAs + tab + row.length + tab + row.size + tab
                                   + row.frames);
                return 0;
            }};
}

} // namespace ripper
