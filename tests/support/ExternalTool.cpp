/*
 * Runs an outside program to completion and collects its output, and turns raw PCM bytes into
 * samples.
 */
#include "support/ExternalTool.h"

#include <QProcess>
#include <QtEndian>

namespace testsupport {

ToolRun runTool(const QString& program, const QStringList& arguments)
{
    QProcess p;
    p.start(program, arguments);
    ToolRun run;
    // Ten seconds to start; otherwise the default run with exitCode -1 and no output is returned.
    if (!p.waitForStarted(10000))
        return run;
    p.waitForFinished(180000);
    run.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    run.out = p.readAllStandardOutput();
    run.err = p.readAllStandardError();
    return run;
}

std::vector<std::int16_t> samplesOf(const QByteArray& raw)
{
    // An odd trailing byte is dropped.
    std::vector<std::int16_t> pcm(std::size_t(raw.size()) / 2);
    for (std::size_t i = 0; i < pcm.size(); ++i)
        pcm[i] = qFromLittleEndian<qint16>(raw.constData() + 2 * i);
    return pcm;
}

} // namespace testsupport
