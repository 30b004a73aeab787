/*
 * Builds the sink for a job's format and holds helpers the sinks share: deleting a leftover file
 * and deriving a tag title from a row's file name.
 */
#include "ripper/EncoderSink.h"

#include <QFile>
#include <QFileInfo>

namespace ripper {

std::unique_ptr<EncoderSink> makeSink(const RipJob& job, const SinkOptions& options)
{
    switch (job.format) {
    case RipFormat::Wav:
        return makeWavSink();
    case RipFormat::Ogg:
        return makeOggSink(job, options);
    case RipFormat::Flac:
        return makeFlacSink(job);
    case RipFormat::Mp3:
        break;
    }
    // Mp3, and any value outside the listed cases, gets the MP3 sink.
    return makeMp3Sink(job);
}

void removeFileIfExists(const QString& path)
{
    if (QFileInfo(path).isFile())
        QFile::remove(path);
}

QString titleOfName(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

QString tagTitleOf(const RipRow& row)
{
    return row.title.isEmpty() ? titleOfName(row.name.trimmed()) : row.title;
}

} // namespace ripper
