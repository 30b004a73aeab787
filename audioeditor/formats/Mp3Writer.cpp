/*
 * Encodes a document's frames into an MP3 file through mp3enc's stream calls, returning error
 * text, or an empty string on success. It checks the frames against the settings, starts a stream
 * and writes the ID3v2 tag. Each chunk is then converted to 16-bit and fed to the encoder in
 * pieces of the size it asked for. Finally it flushes the encoder and writes the info frame back
 * at the start of the audio. StreamGuard closes the stream on every return after it is started.
 */
#include "audioeditor/formats/Mp3Writer.h"

#include "audioeditor/formats/Id3Tag.h"
#include "decoders/SampleConversion.h"
#include "mp3enc/Mp3Stream.h"

#include <QFile>

#include <cstring>
#include <vector>

namespace audioeditor::formats {

namespace {

// Closes the LAME stream on every way out.
struct StreamGuard {
    // 0 means no open stream, so the destructor has nothing to close.
    HBE_STREAM handle = 0;
    ~StreamGuard()
    {
        if (handle)
            beCloseStream(handle);
    }
};

} // namespace

QString writeMp3(DocumentFrames& frames, const QString& path, const Mp3Settings& settings, const FileInfo& info,
                 const std::function<void(int)>& progress)
{
    // No conversion happens here; the frames must already match the settings' channels and rate.
    if (frames.channels() != settings.channels || frames.sampleRate() != settings.sampleRate)
        return QStringLiteral("The MP3 encoder was handed frames of the wrong format.");
    BE_CONFIG config;
    std::memset(&config, 0, sizeof config);
    config.dwConfig = BE_CONFIG_MP3;
    config.format.mp3.dwSampleRate = DWORD(settings.sampleRate);
    // One channel is encoded as mono and any other count as joint stereo.
    config.format.mp3.byMode = settings.channels == 1 ? BE_MP3_MODE_MONO : BE_MP3_MODE_JSTEREO;
    config.format.mp3.wBitrate = WORD(settings.kbps);
    DWORD samplesPerChunk = 0, bufferSize = 0;
    StreamGuard stream;
    if (beInitStream(&config, &samplesPerChunk, &bufferSize, &stream.handle) != BE_ERR_SUCCESSFUL) {
        // Cleared so the guard does not close a stream that failed to start.
        stream.handle = 0;
        return QStringLiteral("MP3 files cannot be written at %1 kbps and %2 Hz.").arg(settings.kbps).arg(settings.sampleRate);
    }

    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QStringLiteral("%1 cannot be written: %2").arg(path, file.errorString());
    const QByteArray tag = id3v2TagFor(info);
    // Sized to the encoder's reported maximum, so every encode, flush and info-frame output fits.
    std::vector<BYTE> out(bufferSize);
    // A zero-size write is skipped; a short write becomes the error text.
    const auto put = [&file, &path](const void* data, qint64 size) -> QString {
        if (size > 0 && file.write(static_cast<const char*>(data), size) != size)
            return QStringLiteral("%1 could not be written completely: %2").arg(path, file.errorString());
        return QString();
    };
    if (QString e = put(tag.constData(), tag.size()); !e.isEmpty())
        return e;
    // The position right after the tag, where the info frame is later written.
    const qint64 audioStart = file.pos();

    std::vector<float> chunk;
    std::vector<short> pcm;
    try {
        while (frames.next(chunk)) {
            pcm.resize(chunk.size());
            decoders::toInt16(chunk.data(), pcm.data(), chunk.size());
            for (std::size_t done = 0; done < pcm.size();) {
                // samplesPerChunk counts interleaved samples. With 2304 per chunk and 5000
                // samples, the pieces are 2304, 2304 and 392.
                const DWORD count = DWORD(std::min<std::size_t>(samplesPerChunk, pcm.size() - done));
                DWORD produced = 0;
                if (beEncodeChunk(stream.handle, count, pcm.data() + done, out.data(), &produced) != BE_ERR_SUCCESSFUL)
                    return QStringLiteral("The MP3 encoder failed.");
                if (QString e = put(out.data(), produced); !e.isEmpty())
                    return e;
                done += count;
            }
            if (progress)
                progress(frames.percent());
        }
    } catch (const std::exception& e) {
        return QString::fromStdString(e.what());
    }
    DWORD produced = 0;
    // Flushes the samples the encoder still holds.
    if (beDeinitStream(stream.handle, out.data(), &produced) != BE_ERR_SUCCESSFUL)
        return QStringLiteral("The MP3 encoder failed.");
    if (QString e = put(out.data(), produced); !e.isEmpty())
        return e;
    DWORD infoBytes = 0;
    // The info frame is written over the bytes at audioStart, after the tag. When the encoder
    // offers no info frame, the file is left as written.
    if (beInfoFrame(stream.handle, out.data(), &infoBytes) == BE_ERR_SUCCESSFUL && infoBytes > 0) {
        if (!file.seek(audioStart))
            return QStringLiteral("%1 could not be completed.").arg(path);
        if (QString e = put(out.data(), infoBytes); !e.isEmpty())
            return e;
    }
    // A flush failure is reported, since buffered data may not have reached the disk.
    if (!file.flush())
        return QStringLiteral("%1 could not be written completely: %2").arg(path, file.errorString());
    file.close();
    return QString();
}

} // namespace audioeditor::formats
