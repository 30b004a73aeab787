/*
 * Runs external command-line tools through testsupport::runTool and turns their results into test
 * outcomes. make and makeTone report a non-zero exit as a failed expectation and return false, so
 * callers can wrap them in ASSERT_TRUE. probe and countedPackets ask ffprobe about the first audio
 * stream and parse its JSON or CSV output; any failure yields a default Probe or -1.
 */
#include "MadeWithTools.h"

#include "support/ExternalTool.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace infotest {

bool make(const QString& program, const QStringList& arguments)
{
    // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions returning
    // void. The message carries the full command line and the tool's stderr, so a missing or
    // failing tool shows up in the log.
    const testsupport::ToolRun run = testsupport::runTool(program, arguments);
    EXPECT_EQ(run.exitCode, 0) << qPrintable(program) << " " << qPrintable(arguments.join(u' '))
                               << "\n" << run.err.toStdString();
    return run.exitCode == 0;
}

bool makeTone(const QString& path, int sampleRate, int channels, double seconds)
{
    // lavfi's sine source makes a 523 Hz tone; -y overwrites an existing file, -ac sets the
    // channel count and pcm_s16le gives 16-bit samples.
    return make(QStringLiteral("ffmpeg"),
                {"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                 QStringLiteral("sine=frequency=523:sample_rate=%1:duration=%2").arg(sampleRate).arg(seconds),
                 "-ac", QString::number(channels), "-c:a", "pcm_s16le", path});
}

Probe probe(const QString& path)
{
    // Only the first audio stream (a:0) is asked for, with its rate, channels and bit rate plus
    // the container's duration and bit rate.
    const testsupport::ToolRun run = testsupport::runTool(
        QStringLiteral("ffprobe"),
        {"-v", "error", "-select_streams", "a:0", "-show_entries",
         "stream=sample_rate,channels,bit_rate:format=duration,bit_rate", "-of", "json", path});
    Probe result;
    // Unparsable output gives an empty object, so streams is empty and the default Probe with ok
    // false comes back.
    const QJsonObject root = QJsonDocument::fromJson(run.out).object();
    const QJsonArray streams = root.value(u"streams").toArray();
    if (run.exitCode != 0 || streams.isEmpty())
        return result;
    const QJsonObject stream = streams.first().toObject();
    const QJsonObject format = root.value(u"format").toObject();
    result.ok = true;
    // ffprobe writes sample_rate and the bit rates as JSON strings but channels as a number, hence
    // toString() first; a missing bit_rate becomes an empty string and so 0.
    result.sampleRate = stream.value(u"sample_rate").toString().toInt();
    result.channels = stream.value(u"channels").toInt();
    result.bitRate = stream.value(u"bit_rate").toString().toDouble();
    result.duration = format.value(u"duration").toString().toDouble();
    result.fileBitRate = format.value(u"bit_rate").toString().toDouble();
    return result;
}

long long countedPackets(const QString& path)
{
    // -count_packets makes ffprobe read the whole file, and csv=p=0 prints the bare count.
    const testsupport::ToolRun run = testsupport::runTool(
        QStringLiteral("ffprobe"), {"-v", "error", "-select_streams", "a:0", "-count_packets",
                                    "-show_entries", "stream=nb_read_packets", "-of", "csv=p=0", path});
    bool ok = false;
    const long long packets = run.out.trimmed().toLongLong(&ok);
    // -1 covers both a failed run and output that is not a number.
    return run.exitCode == 0 && ok ? packets : -1;
}

} // namespace infotest
