#include "burner/BurnerCommandLine.h"
#include "burner/WriteTexts.h"
#include "cdwriter/TCDWriterXP.h"

namespace burner {

namespace {

// One line per recorder: its index, the entry the burn window's device box shows, and its
// speeds as the speed box offers them.
int listRecorders(const QStringList& arguments)
{
    if (!arguments.isEmpty()) {
        cli::complain(QStringLiteral("Unknown argument: ") + arguments.first());
        return exitBadArguments;
    }
    cdwriter::TCDWriterXP writer;
    const int count = writer.GetDeviceCount();
    if (count == 0)
        cli::complain(QStringLiteral("There are no compatible CDR drives reported."));
    for (int i = 0; i < count; ++i) {
        writer.SetActiveDevice(i);
        cli::printLine(QStringLiteral("%1\t%2\t%3")
                           .arg(i)
                           .arg(deviceEntry(writer.GetDeviceDriveLetter(i), writer.GetDeviceProduct(i),
                                            writer.GetDeviceVendor(i)),
                                writeSpeeds(writer.GetMaxWriteSpeed()).join(QLatin1Char(' '))));
    }
    return exitDone;
}

} // namespace

BurnerCommand listRecordersCommand()
{
    return {QStringLiteral("--list-recorders"),
            {QStringLiteral("  --list-recorders          list the recorders: index, device, product and vendor, speeds")},
            listRecorders};
}

} // namespace burner
