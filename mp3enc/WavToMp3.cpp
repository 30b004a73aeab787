/*
 * Converts a WAV file to an MP3 file through the encoder calls. An Encoding holds the reader, the
 * output file and the stream handle, and its destructor undoes whatever run reached: it closes the
 * stream, the reader and the file, and removes the output unless run finished. run takes the WAV
 * size, creates the output, opens the reader and then a stream described by the WAV's own rate and
 * channels. It then reads, encodes and writes chunk by chunk, flushes, and writes the info frame
 * over the file's first frame. Each failure returns at once and leaves the clean-up to the
 * destructor.
 */
#include "mp3enc/WavToMp3.h"

#include "decoders/SndfileReader.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <vector>

namespace mp3enc {
namespace {

// Anything shorter cannot even hold a WAV header: the read of the header fails.
constexpr qint64 shortestWav = 44;

// The working set of one encoding, released together whichever way it ends.
class Encoding {
public:
    Encoding(const QString& wavPath, const QString& mp3Path) : m_wavPath(wavPath), m_mp3(mp3Path) {}
    ~Encoding()
    {
        // m_streamOpen is checked, not m_stream, whose initial value is also 0.
        if (m_streamOpen)
            beCloseStream(m_stream);
        m_wav.reset();
        m_mp3.close();
        // Only a file this encoding created is removed, never a device named as the output.
        if (!m_keepOutput && m_created && QFileInfo(m_mp3.fileName()).isFile())
            QFile::remove(m_mp3.fileName());
    }

    EncodeResult run(const BE_CONFIG& requested, const EncodeCallbacks& callbacks);

private:
    bool writeAll(const BYTE* data, DWORD size)
    {
        return m_mp3.write(reinterpret_cast<const char*>(data), size) == qint64(size);
    }

    QString m_wavPath;
    std::unique_ptr<decoders::SndfileReader> m_wav;
    QFile m_mp3;
    HBE_STREAM m_stream = 0;
    bool m_streamOpen = false;
    // Set only once the output opened, so a failed create never deletes an existing file of that
    // name.
    bool m_created = false;
    // Set only for Finished; every other outcome, Stopped included, removes the output.
    bool m_keepOutput = false;
};

EncodeResult failure(EncodeOutcome outcome, const QString& message)
{
    return {outcome, message};
}

EncodeResult Encoding::run(const BE_CONFIG& requested, const EncodeCallbacks& callbacks)
{
    // The size is taken before the output is created; it feeds the short-file check and progress.
    QFile probe(m_wavPath);
    if (!probe.open(QIODevice::ReadOnly))
        return failure(EncodeOutcome::Failed, QStringLiteral("Cannot open %1: %2").arg(m_wavPath, probe.errorString()));
    const qint64 fileSize = probe.size();
    probe.close();
    // Unbuffered, so a full disk shows at the write that hit it.
    if (!m_mp3.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return failure(EncodeOutcome::Failed,
                       QStringLiteral("Cannot create %1: %2").arg(m_mp3.fileName(), m_mp3.errorString()));
    m_created = true;

    // This check runs after the output exists, so the destructor removes the new file.
    if (fileSize < shortestWav)
        return failure(EncodeOutcome::Failed, QStringLiteral("Read Error"));
    // Any PCM layout libsndfile reads is taken; the samples reach the encoder as 16-bit.
    std::string why;
    m_wav = decoders::SndfileReader::open(QFile::encodeName(m_wavPath).toStdString(), why);
    if (!m_wav || m_wav->storedFormat().bitsPerSample == 0)
        return failure(EncodeOutcome::Failed, QStringLiteral("%1 is not a PCM WAV file.").arg(m_wavPath));
    if (int(m_wav->channels()) > 2)
        return failure(EncodeOutcome::Failed,
                       QStringLiteral("%1 has %2 channels; only mono and stereo can be encoded to MP3.")
                           .arg(m_wavPath)
                           .arg(int(m_wav->channels())));

    BE_CONFIG config = requested;
    // The requested record's input fields are overwritten with the WAV's own format, so the
    // encoder converts it to the requested stream.
    config.format.mp3.dwInputSampleRate = DWORD(m_wav->sampleRate());
    config.format.mp3.byInputChannels = BYTE(int(m_wav->channels()));
    DWORD samplesPerChunk = 0;
    DWORD outputSize = 0;
    const BE_ERR opened = beInitStream(&config, &samplesPerChunk, &outputSize, &m_stream);
    if (opened != BE_ERR_SUCCESSFUL)
        return failure(EncodeOutcome::StreamNotOpened,
                       QStringLiteral("Error opening encoding stream ") + QString::number(opened));
    m_streamOpen = true;

    const int channels = int(m_wav->channels());
    // 2304 samples per chunk in stereo gives 1152 frames per read; the division is exact because
    // the chunk is frames times channels.
    const std::int64_t framesPerChunk = samplesPerChunk / DWORD(channels);
    const std::int64_t total = m_wav->lengthFrames();
    std::vector<short> input(samplesPerChunk);
    std::vector<BYTE> output(outputSize);
    // Progress counts bytes of the file, the header included, as a reader of the file would.
    const qint64 storedFrameBytes = qint64(channels) * ((m_wav->storedFormat().bitsPerSample + 7) / 8);
    std::int64_t position = 0;
    while (position != total && !(callbacks.stopRequested && callbacks.stopRequested())) {
        // The last chunk can be short; beEncodeChunk takes any count up to samplesPerChunk.
        const std::int64_t wanted = std::min(framesPerChunk, total - position);
        // A file that ends before its header says (cut while it was read) is a read error too.
        if (m_wav->read(input.data(), wanted) != wanted)
            return failure(EncodeOutcome::Failed, QStringLiteral("Read Error"));
        DWORD produced = 0;
        const BE_ERR encoded =
            beEncodeChunk(m_stream, DWORD(wanted * channels), input.data(), output.data(), &produced);
        if (encoded != BE_ERR_SUCCESSFUL)
            return failure(EncodeOutcome::Failed, QStringLiteral("beEncodeChunk failed ") + QString::number(encoded));
        if (!writeAll(output.data(), produced))
            return failure(EncodeOutcome::Failed, QStringLiteral("Write Error"));
        position += wanted;
        if (callbacks.progress)
            callbacks.progress(fileSize - (total - position) * storedFrameBytes, fileSize);
    }
    // A stop leaves position short of total, yet the stream is still flushed and finished before
    // Stopped is returned.
    const bool stopped = position != total;

    DWORD produced = 0;
    const BE_ERR flushed = beDeinitStream(m_stream, output.data(), &produced);
    if (flushed != BE_ERR_SUCCESSFUL)
        return failure(EncodeOutcome::FailedFinishing,
                       QStringLiteral("beExitStream failed ") + QString::number(flushed));
    DWORD frameBytes = 0;
    // The chain stops at the first failure; it seeks back to offset 0 only when there is an info
    // frame.
    const bool finalWritten = writeAll(output.data(), produced)
        && beInfoFrame(m_stream, output.data(), &frameBytes) == BE_ERR_SUCCESSFUL
        && (frameBytes == 0 || (m_mp3.seek(0) && writeAll(output.data(), frameBytes)));
    if (!finalWritten)
        return failure(EncodeOutcome::FailedFinishing, QStringLiteral("Write error"));
    if (stopped)
        return {EncodeOutcome::Stopped, {}};
    // The only place the output is kept.
    m_keepOutput = true;
    return {EncodeOutcome::Finished, {}};
}

} // namespace

EncodeResult encodeWavToMp3(const QString& wavPath, const QString& mp3Path, const BE_CONFIG& config,
                            const EncodeCallbacks& callbacks)
{
    // On the stack, so every return of run ends in the destructor's clean-up.
    Encoding encoding(wavPath, mp3Path);
    return encoding.run(config, callbacks);
}

} // namespace mp3enc
