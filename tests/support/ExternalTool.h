#pragma once

// Runs the tools a user would pick (decoders, checkers, independent tag readers) so tests can
// judge our output with something other than our own code.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace testsupport {

struct ToolRun {
    int exitCode = -1;  // -1: could not be started, or crashed
    QByteArray out;
    QByteArray err;
};
ToolRun runTool(const QString& program, const QStringList& arguments);

// Raw 16-bit little-endian PCM (a decoder's output) as samples.
std::vector<std::int16_t> samplesOf(const QByteArray& raw);

} // namespace testsupport
