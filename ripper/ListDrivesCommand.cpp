/*
 * Registers --list-drives with its help line and a handler that enumerates the drives into a local
 * DriveState.
 */
#include "ripper/CommandLine.h"

#include "ripper/DriveState.h"

namespace ripper {

// One line per drive, in the order of the drive combo: index, identification, path.
HeadlessCommand listDrivesCommand()
{
    return {QStringLiteral("--list-drives"),
            {QStringLiteral("  --list-drives          list the CD drives and images: index, name, path")},
            [](const QStringList& arguments) {
                // Any argument is a usage error, with exit status 2.
                if (!arguments.isEmpty()) {
                    cli::complain(QStringLiteral("--list-drives takes no arguments"));
                    return 2;
                }
                DriveState drive;
                // Its result is not checked: with no drives the loop prints nothing and the
                // command still exits 0.
                drive.enumerate();
                for (int i = 0; i < drive.driveCount(); ++i)
                    cli::printLine(QString::number(i) + QLatin1Char('\t') + drive.identification(i) + QLatin1Char('\t')
                                   + drive.path(i));
                return 0;
            }};
}

} // namespace ripper
