/*
 * Collects the list-recorders, burn and erase commands into one list, which serves both the help
 * text and the dispatch, and adds the recorder selection those commands use.
 */
#include "burner/BurnerCommandLine.h"

#include "burner/DiscChecks.h"
#include "cdwriter/TCDWriterXP.h"

#include <memory>

namespace burner {

namespace {

std::vector<BurnerCommand> commands() { return {listRecordersCommand(), burnCommand(), eraseCommand()}; }

} // namespace

QStringList commandLineHelp()
{
    return common::commandLineHelp(commands());
}

std::optional<int> runCommandLine(int argc, char** argv)
{
    return common::runCommandLine(commands(), argc, argv, exitRefused);
}

namespace cli {

// No text selects device 0. A number is used as the index. Any other text is compared with each
// device's drive letter, and the last match wins. noRecorder is set only when no device exists;
// every failure returns -1 with error set.
int selectRecorder(cdwriter::TCDWriterXP& writer, const std::optional<QString>& text, QString& error,
                   bool& noRecorder)
{
    noRecorder = false;
    const int count = writer.GetDeviceCount();
    if (count == 0) {
        noRecorder = true;
        error = burnRefusal(writer, -1, true);
        return -1;
    }
    int index = 0;
    if (text) {
        bool isNumber = false;
        index = text->toInt(&isNumber);
        if (!isNumber) {
            index = -1;
            for (int i = 0; i < count; ++i)
                if (writer.GetDeviceDriveLetter(i) == *text)
                    index = i;
        }
    }
    if (index < 0 || index >= count || !writer.SetActiveDevice(index)) {
        error = QStringLiteral("No recorder %1 (see --list-recorders)").arg(text.value_or(QString()));
        return -1;
    }
    return index;
}

} // namespace cli
} // namespace burner
