#include "mp3enc/WavToMp3.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <vector>

namespace mp3enc {
namespace {

constexpr qint64 wavHeaderSize = 44;

struct PcmFormat {
    DWORD sampleRate = 0;
    BYTE channels = 0;
};

// The canonical header the ripper writes: RIFF/WAVE, a 16-byte "fmt " chunk of 16-bit PCM,
// then "data". Anything else is not the temporary file this routine is made for.
bool parseHeader(const QByteArray& header, PcmFormat& format)
{
    if (header.size() != wavHeaderSize || !header.startsWith("RIFF") || header.mid(8, 8) != "WAVEfmt "
        || header.mid(36, 4) != "data")
        return false;
    const auto* bytes = reinterpret_cast<const uchar*>(header.constData());
    const quint16 tag = qFromLittleEndian<quint16>(bytes + 20);
    const quint16 channels = qFromLittleEndian<quint16>(bytes + 22);
    const quint32 rate = qFromLittleEndian<quint32>(bytes + 24);
    const quint16 bits = qFromLittleEndian<quint16>(bytes + 34);
    if (tag != 1 || bits != 16 || channels < 1 || channels > 2 || rate == 0)
        return false;
    format.sampleRate = rate;
    format.channels = BYTE(channels);
    return true;
}

// The working set of one encoding, released together whichever way it ends.
class Encoding {
public:
    Encoding(const QString& wavPath, const QString& mp3Path) : m_wav(wavPath), m_mp3(mp3Path) {}
    ~Encoding()
    {
        if (m_streamOpen)
            beCloseStream(m_stream);
        m_wav.close();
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

    QFile m_wav;
    QFile m_mp3;
    HBE_STREAM m_stream = 0;
    bool m_streamOpen = false;
    bool m_created = false;
    bool m_keepOutput = false;
};

EncodeResult failure(EncodeOutcome outcome, const QString& message)
{
    return {outcome, message};
}

EncodeResult Encoding::run(const BE_CONFIG& requested, const EncodeCallbacks& callbacks)
{
    if (!m_wav.open(QIODevice::ReadOnly))
        return failure(EncodeOutcome::Failed,
                       QStringLiteral("Cannot open %1: %2").arg(m_wav.fileName(), m_wav.errorString()));
    // Unbuffered, so a full disk shows at the write that hit it.
    if (!m_mp3.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return failure(EncodeOutcome::Failed,
                       QStringLiteral("Cannot create %1: %2").arg(m_mp3.fileName(), m_mp3.errorString()));
    m_created = true;

    const qint64 size = m_wav.size();
    const QByteArray header = m_wav.read(wavHeaderSize);
    if (header.size() < wavHeaderSize)
        return failure(EncodeOutcome::Failed, QStringLiteral("Read Error"));
    PcmFormat format;
    if (!parseHeader(header, format))
        return failure(EncodeOutcome::Failed,
                       QStringLiteral("%1 is not a 16-bit PCM WAV file.").arg(m_wav.fileName()));

    BE_CONFIG config = requested;
    config.format.mp3.dwInputSampleRate = format.sampleRate;
    config.format.mp3.byInputChannels = format.channels;
    DWORD samplesPerChunk = 0;
    DWORD outputSize = 0;
    const BE_ERR opened = beInitStream(&config, &samplesPerChunk, &outputSize, &m_stream);
    if (opened != BE_ERR_SUCCESSFUL)
        return failure(EncodeOutcome::StreamNotOpened,
                       QStringLiteral("Error opening encoding stream ") + QString::number(opened));
    m_streamOpen = true;

    std::vector<short> input(samplesPerChunk);
    std::vector<BYTE> output(outputSize);
    const qint64 chunkBytes = qint64(samplesPerChunk) * 2;
    qint64 position = wavHeaderSize;
    while (position != size && !(callbacks.stopRequested && callbacks.stopRequested())) {
        const qint64 n = position + chunkBytes >= size ? size - position : chunkBytes;
        if (m_wav.read(reinterpret_cast<char*>(input.data()), n) != n)
            return failure(EncodeOutcome::Failed, QStringLiteral("Read Error"));
        DWORD produced = 0;
        const BE_ERR encoded = beEncodeChunk(m_stream, DWORD(n / 2), input.data(), output.data(), &produced);
        if (encoded != BE_ERR_SUCCESSFUL)
            return failure(EncodeOutcome::Failed, QStringLiteral("beEncodeChunk failed ") + QString::number(encoded));
        if (!writeAll(output.data(), produced))
            return failure(EncodeOutcome::Failed, QStringLiteral("Write Error"));
        position += n;
        if (callbacks.progress)
            callbacks.progress(position, size);
    }
    const bool stopped = position != size;

    DWORD produced = 0;
    const BE_ERR flushed = beDeinitStream(m_stream, output.data(), &produced);
    if (flushed != BE_ERR_SUCCESSFUL)
        return failure(EncodeOutcome::FailedFinishing, QStringLiteral("beExitStream failed ") + QString::number(flushed));
    DWORD frameBytes = 0;
    const bool finalWritten = writeAll(output.data(), produced)
        && beInfoFrame(m_stream, output.data(), &frameBytes) == BE_ERR_SUCCESSFUL
        && (frameBytes == 0 || (m_mp3.seek(0) && writeAll(output.data(), frameBytes)));
    if (!finalWritten)
        return failure(EncodeOutcome::FailedFinishing, QStringLiteral("Write error"));
    if (stopped)
        return {EncodeOutcome::Stopped, {}};
    m_keepOutput = true;
    return {EncodeOutcome::Finished, {}};
}

} // namespace

EncodeResult encodeWavToMp3(const QString& wavPath, const QString& mp3Path, const BE_CONFIG& config,
                            const EncodeCallbacks& callbacks)
{
    Encoding encoding(wavPath, mp3Path);
    return encoding.run(config, callbacks);
}

} // namespace mp3enc
