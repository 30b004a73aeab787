#include "cdwriter/PcmInput.h"

#include "decoders/FileHead.h"
#include "decoders/Mpg123Reader.h"
#include "decoders/SndfileReader.h"
#include "decoders/StereoReader.h"

#include <QFile>

#include <cstring>

namespace cdwriter {

namespace {

std::uint32_t le32(const char* bytes)
{
    return std::uint32_t(std::uint8_t(bytes[0])) | std::uint32_t(std::uint8_t(bytes[1])) << 8
        | std::uint32_t(std::uint8_t(bytes[2])) << 16 | std::uint32_t(std::uint8_t(bytes[3])) << 24;
}

// True for a RIFF WAVE file whose data chunk announces more bytes than the file holds: a cut
// copy or an interrupted download. libsndfile would quietly read what is there.
bool wavDataCutShort(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const qint64 fileSize = file.size();
    char header[12];
    if (file.read(header, 12) != 12 || std::memcmp(header, "RIFF", 4) != 0 || std::memcmp(header + 8, "WAVE", 4) != 0)
        return false;
    qint64 offset = 12;
    // Chunks are walked from header to header; a few hundred is more than any real file has.
    for (int chunk = 0; chunk < 512 && offset + 8 <= fileSize; ++chunk) {
        char chunkHeader[8];
        if (!file.seek(offset) || file.read(chunkHeader, 8) != 8)
            return false;
        const std::uint32_t size = le32(chunkHeader + 4);
        if (std::memcmp(chunkHeader, "data", 4) == 0)
            // 0 and 0xFFFFFFFF are what streaming writers leave when they cannot seek back.
            return size != 0 && size != 0xffffffffu && offset + 8 + qint64(size) > fileSize;
        offset += 8 + qint64(size) + (size & 1);
    }
    return false;
}

std::unique_ptr<decoders::AudioReader> openMp3(const std::string& path, std::string& error, std::int64_t knownFrames)
{
    decoders::Mpg123Options options;
    options.knownFrames = knownFrames;
    options.strict = true;
    options.layer3Only = true;
    return decoders::Mpg123Reader::open(path, error, options);
}

// PCM with a sample size, complete and not empty; MP3 goes to its own decoder, which knows its
// exact length.
std::unique_ptr<decoders::AudioReader> openPcm(const QString& path)
{
    std::string ignored;
    auto reader = decoders::SndfileReader::open(QFile::encodeName(path).toStdString(), ignored);
    if (!reader || reader->storedFormat().bitsPerSample == 0 || wavDataCutShort(path) || reader->lengthFrames() <= 0)
        return nullptr;
    return reader;
}

} // namespace

PcmInput::PcmInput(std::unique_ptr<decoders::AudioReader> reader)
    : m_reader(decoders::toStereo(std::move(reader)))
    , m_title(QString::fromStdString(m_reader->tag("title")).trimmed())
    , m_performer(QString::fromStdString(m_reader->tag("artist")).trimmed())
{}

bool PcmInput::nativeInt16() const
{
    return isMp3() || m_reader->storedFormat().littleEndianPcm16;
}

std::int64_t PcmInput::finishRead(std::int64_t got)
{
    if (got < 0)
        m_error = QString::fromStdString(m_reader->errorText());
    return got;
}

std::int64_t PcmInput::readInt16(std::int16_t* interleaved, std::int64_t frames)
{
    return finishRead(m_reader->read(interleaved, frames));
}

std::int64_t PcmInput::readFloat(float* interleaved, std::int64_t frames)
{
    return finishRead(m_reader->read(interleaved, frames));
}

std::unique_ptr<PcmInput> openPcmInput(const QString& path, QString* error, std::int64_t knownFrames)
{
    const std::string native = QFile::encodeName(path).toStdString();
    // An ID3v2 tag or an MPEG frame sync at the start: the MP3 decoder first. Otherwise PCM
    // first: libsndfile knows its formats by their headers and never guesses, while the MP3
    // decoder would search any file for something that looks like a frame.
    const bool mp3First = decoders::FileHead::of(native).startsLikeMpeg();
    std::string mp3Error;
    std::unique_ptr<decoders::AudioReader> reader;
    if (mp3First)
        reader = openMp3(native, mp3Error, knownFrames);
    if (!reader)
        reader = openPcm(path);
    if (!reader && !mp3First)
        reader = openMp3(native, mp3Error, knownFrames);
    if (!reader) {
        if (error)
            *error = QString::fromStdString(mp3Error);
        return nullptr;
    }
    return std::make_unique<PcmInput>(std::move(reader));
}

} // namespace cdwriter
