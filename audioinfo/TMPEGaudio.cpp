/*
 * Fills TMPEGaudio in one pass over an MPEG audio file. The ID3v2 tag's size says where to look
 * for the first frame, and the ID3v1 tag is read from the file's tail. A Xing or VBRI header, or
 * else a frame walk, decides whether timing comes from frame counts or from the first frame's bit
 * rate. The accessors choose between the two tags each time they are called.
 */
#include "audioinfo/TMPEGaudio.h"

#include "audioinfo/ByteFields.h"
#include "audioinfo/MpegFrameWalk.h"
#include "audioinfo/ReadOnlyFile.h"
#include "tags/Genres.h"

#include <algorithm>
#include <cmath>
#include <limits>

using audioinfo::ChannelMode;
using audioinfo::MpegVersion;

namespace {

// Twice kLastFrameStart, which leaves as many bytes after the last allowed start as before it for
// the frame and its follower's header.
constexpr qint64 kBlockSize = 3458;
constexpr qint64 kLastFrameStart = 1729;
constexpr int kMinBitRate = 8;
constexpr int kMaxBitRate = 448;
constexpr double kMinDuration = 0.1;
constexpr qint64 kSampledFrames = 64;

// Where a Xing or VBRI header stands after the frame header: past the side information.
qint64 vbrHeaderOffset(const audioinfo::MpegFrame& frame)
{
    // The 4 header bytes plus the side information, which is longer for MPEG 1 and for two
    // channels, e.g. 36 for MPEG 1 stereo.
    const bool mono = frame.channelMode == ChannelMode::Mono;
    if (frame.version == MpegVersion::Mpeg1)
        return mono ? 21 : 36;
    return mono ? 13 : 21;
}

} // namespace

TMPEGaudio::TMPEGaudio()
{
    reset();
}

void TMPEGaudio::reset()
{
    m_valid = false;
    m_fileLength = 0;
    m_frame = {};
    m_framePosition = -1;
    m_bitRate = 0;
    m_duration = 0;
    m_vbrFrames = 0;
    m_vbrBytes = 0;
    m_framesCounted = false;
    m_id3v1.reset();
    m_id3v2.reset();
}

bool TMPEGaudio::ReadFromFile(const QString& path)
{
    reset();
    audioinfo::ReadOnlyFile file(path);
    if (!file.isOpen())
        return false;
    m_id3v2.read(file);
    // A file too short for an ID3v1 tag simply has none.
    if (file.size() >= TID3v1::TagSize)
        m_id3v1.loadFromTail(file.readAt(file.size() - TID3v1::TagSize, TID3v1::TagSize));
    m_fileLength = file.size();

    const qint64 tagSize = m_id3v2.size();
    qint64 blockStart = tagSize;
    QByteArray block = file.readAt(blockStart, kBlockSize);
    qint64 at = audioinfo::findMpegFrame(block, kLastFrameStart);
    // The middle is searched only when the first block came back full; a shorter file has nothing
    // more to offer.
    if (at < 0 && file.bytesRead() == kBlockSize) {
        blockStart = (m_fileLength - tagSize) / 2;
        block = file.readAt(blockStart, kBlockSize);
        at = audioinfo::findMpegFrame(block, kLastFrameStart);
    }
    if (at < 0) {
        // Clears the tags as well, so a file without a frame reports no texts.
        reset();
        return false;
    }
    m_frame = audioinfo::decodeMpegFrame(block, at);
    m_framePosition = blockStart + at;

    const qint64 marker = at + vbrHeaderOffset(m_frame);
    // Xing has the frame count at +8 and the byte count at +12; VBRI keeps the two in the other
    // order, at +10 and +14.
    if (audioinfo::hasMarker(block, marker, "Xing")) {
        m_vbrFrames = audioinfo::be32(block, marker + 8);
        m_vbrBytes = audioinfo::be32(block, marker + 12);
    } else if (audioinfo::hasMarker(block, marker, "VBRI")) {
        m_vbrBytes = audioinfo::be32(block, marker + 10);
        m_vbrFrames = audioinfo::be32(block, marker + 14);
    }

    if (m_vbrFrames == 0 && bitRateVaries(file)) {
        // Variable bit rate without a VBR header: one frame's rate says nothing of the file's
        // length, so the frames are counted.
        const audioinfo::MpegWalk walk = audioinfo::walkMpegFrames(file, m_framePosition, m_frame);
        // Counts too large for the 32-bit fields are clamped, not wrapped.
        m_vbrFrames = quint32(std::min<qint64>(walk.frames, std::numeric_limits<quint32>::max()));
        m_vbrBytes = quint32(std::min<qint64>(walk.bytes, std::numeric_limits<quint32>::max()));
        m_framesCounted = true;
    }

    if (vbr()) {
        // E.g. 10000 frames in 4000000 bytes at 44100 Hz, coefficient 144, padding 0: 400 bytes a
        // frame, 400 * 44100 / 144 / 1000 = 122.5, rounded to 123 kbit/s; duration 144 * 10000 * 8
        // / 44100 = 261.2 s.
        const double bytesPerFrame = double(m_vbrBytes) / m_vbrFrames - m_frame.padding;
        m_bitRate = int(std::lround(bytesPerFrame * m_frame.sampleRate / m_frame.coefficient / 1000));
        m_duration = double(m_frame.coefficient) * m_vbrFrames * 8 / m_frame.sampleRate;
    } else {
        m_bitRate = m_frame.bitRate;
        // The audio runs from the frame to the ID3v1 tag; the frame position counts from the
        // start of the block it was found in.
        const qint64 audioBytes = m_fileLength - tagSize - (m_id3v1.exists() ? TID3v1::TagSize : 0) - at;
        // E.g. 4000000 audio bytes at 128 kbit/s: 4000000 / 128 / 1000 * 8 = 250 s.
        m_duration = double(audioBytes) / m_bitRate / 1000 * 8;
    }
    // The fields stay set when this check fails; only valid() and the return value report it.
    m_valid = m_bitRate >= kMinBitRate && m_bitRate <= kMaxBitRate && m_duration >= kMinDuration;
    return m_valid;
}

bool TMPEGaudio::bitRateVaries(audioinfo::ReadOnlyFile& file) const
{
    // Frames at the start and in the middle of the file; a constant-bit-rate file has the
    // first frame's rate in all of them.
    if (audioinfo::walkMpegFrames(file, m_framePosition, m_frame, kSampledFrames).bitRateVaries)
        return true;
    // The middle of the audio past the ID3v2 tag. When no frame pair is found there, the sample at
    // the start decides alone.
    const qint64 middle = m_id3v2.size() + (m_fileLength - m_id3v2.size()) / 2;
    const QByteArray block = file.readAt(middle, kBlockSize);
    const qint64 at = audioinfo::findMpegFrame(block, kLastFrameStart);
    return at >= 0
        && audioinfo::walkMpegFrames(file, middle + at, m_frame, kSampledFrames).bitRateVaries;
}

QString TMPEGaudio::channelModeText() const
{
    return m_frame.found ? QString::fromLatin1(audioinfo::channelModeText(m_frame.channelMode)) : QString();
}

QString TMPEGaudio::title() const
{
    return m_id3v1.exists() ? m_id3v1.title() : m_id3v2.title();
}

QString TMPEGaudio::artist() const
{
    return m_id3v1.exists() ? m_id3v1.artist() : m_id3v2.artist();
}

QString TMPEGaudio::album() const
{
    return m_id3v1.exists() ? m_id3v1.album() : m_id3v2.album();
}

QString TMPEGaudio::year() const
{
    return m_id3v1.exists() ? m_id3v1.year() : m_id3v2.year();
}

QString TMPEGaudio::genre() const
{
    // Only ID3v1 carries a genre number, which is mapped to a name here; the ID3v2 genre text is
    // used as read.
    return m_id3v1.exists() ? ID3GenreName(m_id3v1.genre()) : m_id3v2.genre();
}

quint8 TMPEGaudio::genreID() const
{
    return m_id3v1.exists() ? m_id3v1.genre() : quint8(ID3NoGenre);
}

int TMPEGaudio::track() const
{
    return m_id3v1.exists() ? m_id3v1.track() : m_id3v2.track();
}

QString TMPEGaudio::comment() const
{
    return m_id3v1.exists() ? m_id3v1.comment() : m_id3v2.comment();
}
