/*
 * Builds the status-line text for an opened reader. A format name chosen by reader kind comes
 * first, then the sample rate and, for compressed kinds, an average bit rate, then the channel
 * wording.
 */
#include "audioeditor/formats/FormatDescription.h"

#include <QFileInfo>

namespace audioeditor::formats {

QString channelsText(int channels)
{
    if (channels == 1)
        return QStringLiteral("mono");
    if (channels == 2)
        return QStringLiteral("stereo");
    // Any other count is spelled out, e.g. 6 gives "6 channels".
    return QStringLiteral("%1 channels").arg(channels);
}

namespace {

QString averageKbps(const QString& path, const decoders::AudioReader& reader)
{
    const qint64 bytes = QFileInfo(path).size();
    // Without a length, rate or file size, the kbps part is left out of the text.
    if (reader.lengthFrames() <= 0 || reader.sampleRate() == 0 || bytes <= 0)
        return QString();
    const double seconds = double(reader.lengthFrames()) / reader.sampleRate();
    // A 4,000,000-byte file of 11,025,000 frames at 44100 Hz lasts 250 s. That is 32,000,000 bits
    // / 250 / 1000, giving 128 kbps. The file size includes any tags.
    return QStringLiteral(", %1 kbps").arg(qRound64(bytes * 8.0 / seconds / 1000.0));
}

QString ffmpegName(const QString& path)
{
    const QString ext = QFileInfo(path).suffix().toLower();
    if (ext == u"wma" || ext == u"asf")
        return QStringLiteral("Windows Media Audio");
    if (ext == u"mpc")
        return QStringLiteral("Musepack");
    if (ext == u"avi")
        return QStringLiteral("AVI audio");
    // The name comes from the extension only: "flac" becomes "FLAC", and a file without one
    // becomes "Audio".
    return ext.isEmpty() ? QStringLiteral("Audio") : ext.toUpper();
}

} // namespace

QString describeFormat(const QString& path, const decoders::AudioReader& reader)
{
    const decoders::StoredFormat& stored = reader.storedFormat();
    const QString tail = QStringLiteral(", %1 Hz").arg(reader.sampleRate());
    const QString channels = QStringLiteral(", ") + channelsText(int(reader.channels()));
    switch (reader.kind()) {
    case decoders::ReaderKind::Pcm:
        // A PCM-kind reader reporting 0 bits per sample is described as compressed.
        if (stored.bitsPerSample == 0)
            return QStringLiteral("Compressed audio") + tail + channels;
        return (stored.floatSamples ? QStringLiteral("IEEE float %1 bit") : QStringLiteral("PCM %1 bit"))
                   .arg(stored.bitsPerSample)
            + tail + channels;
    case decoders::ReaderKind::Mpeg:
        // A layer of 0 or below is shown as Layer 3.
        return QStringLiteral("MPEG Layer %1").arg(stored.mpegLayer > 0 ? stored.mpegLayer : 3) + tail
            + averageKbps(path, reader) + channels;
    case decoders::ReaderKind::Vorbis:
        return QStringLiteral("Ogg Vorbis") + tail + averageKbps(path, reader) + channels;
    case decoders::ReaderKind::Ffmpeg:
        return ffmpegName(path) + tail + averageKbps(path, reader) + channels;
    }
    return QString();
}

} // namespace audioeditor::formats
