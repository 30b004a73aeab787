/*
 * Runs the --erase command: reads the --recorder and --full options, selects the recorder, checks
 * that it may erase, then starts the erase and waits in a local event loop until the complete or
 * the error signal ends it. The exit status stays exitRefused unless OnEraseComplete arrives.
 */
#include "burner/BurnerCommandLine.h"
#include "burner/DiscChecks.h"
#include "burner/WriteTexts.h"
#include "cdwriter/TCDWriterXP.h"
#include "common/StopSignals.h"

#include <QEventLoop>

namespace burner {

namespace {

int erase(const QStringList& arguments)
{
    QStringList rest = arguments;
    QString error;
    const std::optional<QString> recorderName = cli::takeOption(rest, QStringLiteral("--recorder"), error);
    const bool full = cli::takeFlag(rest, QStringLiteral("--full"));
    // An option error is reported first; otherwise any argument left after the known ones is
    // refused by its first word.
    if (error.isEmpty() && !rest.isEmpty())
        error = QStringLiteral("Unknown argument: ") + rest.first();
    if (!error.isEmpty()) {
        cli::complain(error);
        return exitBadArguments;
    }

    cdwriter::TCDWriterXP writer;
    bool noRecorder = false;
    if (cli::selectRecorder(writer, recorderName, error, noRecorder) < 0) {
        cli::complain(error);
        // Having no recorder at all is a refusal; a bad --recorder value is an argument error.
        return noRecorder ? exitRefused : exitBadArguments;
    }
    if (const QString refusal = eraseRefusal(writer); !refusal.isEmpty()) {
        cli::complain(refusal);
        return exitRefused;
    }

    QEventLoop loop;
    // An error signal quits the loop without touching this, so only OnEraseComplete turns it into
    // exitDone.
    int status = exitRefused;
    QObject::connect(&writer, &cdwriter::TCDWriterXP::OnErasingDisc, &loop,
                     [] { cli::printLine(QStringLiteral("Erasing Disc...Please Wait!")); });
    QObject::connect(&writer, &cdwriter::TCDWriterXP::OnEraseComplete, &loop, [&] {
        cli::printLine(QStringLiteral("Erase operation complete!"));
        status = exitDone;
        loop.quit();
    });
    QObject::connect(&writer, &cdwriter::TCDWriterXP::OnWriteError, &loop, [&](int write, int device) {
        cli::complain(writeErrorReport(write, device, writer.GetExtendedError()));
        loop.quit();
    });
    // An erase cannot be stopped half-way: a half-blanked disc is worse than waiting. The
    // signal is noted and the erase finishes.
    common::StopSignals stop(
        [] { cli::complain(QStringLiteral("This operation cannot be cancelled; the erase goes on.")); });

    // The argument is true unless --full is given, which the command's help text calls a quick
    // erase; a refused start returns before the loop is entered.
    if (!writer.EraseDisc(!full)) {
        cli::complain(eraseNotStartedMessage());
        return exitRefused;
    }
    loop.exec();
    // After the loop ends, the control is waited on until it is idle, before the writer goes out
    // of scope at the return.
    writer.WaitUntilIdle();
    return status;
}

} // namespace

BurnerCommand eraseCommand()
{
    return {QStringLiteral("--erase"),
            {QStringLiteral("  --erase [--full] [--recorder N]"),
             QStringLiteral("                            erase a rewritable disc (quickly unless --full)")},
            erase};
}

} // namespace burner
