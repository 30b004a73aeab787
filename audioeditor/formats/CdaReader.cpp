/*
 * Parses a .cda stub, looks for a disc whose layout has a matching audio track, and reads that
 * track as 16-bit stereo PCM. The search tries real drives first, then disc images in the stub's
 * folder. open() takes the track's start block from the found disc and sets the length in frames.
 * read() turns the frame position into a block and an offset, fetches up to 16 blocks at a time
 * into m_block and copies whole frames out. The float read goes through the int16 read, and seek()
 * only moves the position.
 */
#include "audioeditor/formats/CdaReader.h"

#include "cdaudio/CdAudio.h"
#include "cdaudio/LibcdioDisc.h"
#include "decoders/SampleConversion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace audioeditor::formats {

namespace {

// Four bytes per frame: two channels of 16 bits.
constexpr std::int64_t kFramesPerBlock = CD_FRAME_BYTES / 4;
constexpr std::uint32_t kBlocksPerRead = 16;

bool holdsTrack(cdaudio::DiscSource& disc, const CdaTrack& track)
{
    // A disc whose layout cannot be read never holds the track.
    cdaudio::DiscLayout layout;
    if (!disc.readLayout(layout))
        return false;
    return std::any_of(layout.tracks.begin(), layout.tracks.end(), [&track](const cdaudio::DiscTrack& t) {
        // Some writers of the stub count the two-second lead-in (150 blocks) in.
        return t.audio && t.number == track.number
            && (track.start == 0 || t.start == track.start || t.start + 150 == track.start);
    });
}

std::unique_ptr<cdaudio::DiscSource> findDisc(const QString& path, const CdaTrack& track)
{
    cdaudio::silenceLibcdio();
    // Drives are tried before images, and the first disc that holds the track is used.
    for (const cdaudio::RealDrive& drive : cdaudio::listRealDrives())
        if (auto disc = cdaudio::openRealDrive(drive.device); disc && holdsTrack(*disc, track))
            return disc;
    const QDir folder = QFileInfo(path).absoluteDir();
    // Images are tried in name order, and only those in the stub's own folder.
    const QStringList images = folder.entryList({QStringLiteral("*.cue"), QStringLiteral("*.toc"), QStringLiteral("*.nrg")},
                                                QDir::Files, QDir::Name);
    for (const QString& image : images)
        if (auto disc = cdaudio::openDiscImage(QFile::encodeName(folder.filePath(image)).toStdString());
            disc && holdsTrack(*disc, track))
            return disc;
    return nullptr;
}

} // namespace

// Needs at least 44 bytes. The fmt chunk's fields begin at byte 20, after "RIFF", the size,
// "CDDA", "fmt " and the chunk size.
bool parseCda(const QByteArray& bytes, CdaTrack& track)
{
    // RIFF <size> CDDA "fmt " <24> version(2) track(2) serial(4) start(4) length(4) MSF(8)
    if (bytes.size() < 44 || !bytes.startsWith("RIFF") || bytes.mid(8, 8) != "CDDAfmt ")
        return false;
    const char* fmt = bytes.constData() + 20;
    track.number = qFromLittleEndian<quint16>(fmt + 2);
    track.start = qFromLittleEndian<quint32>(fmt + 8);
    track.length = qFromLittleEndian<quint32>(fmt + 12);
    // The start block is not checked. Zero makes holdsTrack match by number alone.
    return track.number >= 1 && track.number <= 99 && track.length > 0 && track.length <= cdaudio::MAX_DISC_FRAMES;
}

std::unique_ptr<CdaReader> CdaReader::open(const QString& path, std::string& error)
{
    QFile file(path);
    CdaTrack track;
    // Only the first 64 bytes are read, and a shorter file fails the size check.
    if (!file.open(QIODevice::ReadOnly) || !parseCda(file.read(64), track)) {
        error = "This .cda file does not name a track of an audio CD.";
        return nullptr;
    }
    auto disc = findDisc(path, track);
    if (!disc) {
        error = QString::fromUtf8(kCdaNoDiscText).arg(track.number).toStdString();
        return nullptr;
    }
    std::unique_ptr<CdaReader> reader(new CdaReader());
    reader->m_disc = std::move(disc);
    // The track's own start on this disc (the stub's block may count the lead-in).
    cdaudio::DiscLayout layout;
    reader->m_disc->readLayout(layout);
    // m_start is taken from this disc's layout, not from the stub's block, which may include the
    // lead-in.
    for (const cdaudio::DiscTrack& t : layout.tracks)
        if (t.number == track.number)
            reader->m_start = t.start;
    reader->m_channels = 2;
    reader->m_rate = 44100;
    reader->m_length = std::int64_t(track.length) * kFramesPerBlock;
    reader->m_stored.bitsPerSample = 16;
    reader->m_stored.littleEndianPcm16 = true;
    reader->m_stored.declaredFrames = reader->m_length;
    return reader;
}

std::int64_t CdaReader::read(std::int16_t* interleaved, std::int64_t frames)
{
    std::int64_t done = 0;
    while (done < frames && m_position < m_length) {
        // A position of two blocks plus 10 frames gives block 2 and skip 10.
        const std::uint32_t block = std::uint32_t(m_position / kFramesPerBlock);
        const std::int64_t skip = m_position % kFramesPerBlock;
        // Counts the frames still wanted, capped at the track's end, from the start of the block,
        // and rounds up to whole blocks, at most 16. With skip 10 and one block's worth of frames
        // wanted, this gives 2 blocks.
        const std::uint32_t blocks = std::uint32_t(std::min<std::int64_t>(
            kBlocksPerRead, (std::min(m_length, m_position + frames - done) - block * kFramesPerBlock + kFramesPerBlock - 1)
                                / kFramesPerBlock));
        m_block.resize(std::size_t(blocks) * CD_FRAME_BYTES);
        // m_start + block is the absolute block on the disc.
        const std::uint32_t got = m_disc->readAudio(m_start + block, blocks, m_block.data());
        if (got == 0) {
            m_error = "The CD could not be read at this point of the track.";
            // Frames already copied are returned. Only a read that got nothing at all returns −1.
            return done > 0 ? done : -1;
        }
        // The disc may return fewer blocks than asked, so the copy is bounded by what arrived.
        const std::int64_t available = std::int64_t(got) * kFramesPerBlock - skip;
        const std::int64_t take = std::min({available, frames - done, m_length - m_position});
        // CD audio is 16-bit little-endian stereo, as this machine keeps int16.
        std::memcpy(interleaved + done * 2, m_block.data() + skip * 4, std::size_t(take) * 4);
        done += take;
        m_position += take;
    }
    return done;
}

std::int64_t CdaReader::read(float* interleaved, std::int64_t frames)
{
    // Two samples per frame. A result of −1 or 0 passes through without conversion.
    m_shorts.resize(std::size_t(frames) * 2);
    const std::int64_t got = read(m_shorts.data(), frames);
    if (got > 0)
        decoders::toFloat(m_shorts.data(), interleaved, std::size_t(got) * 2);
    return got;
}

bool CdaReader::seek(std::int64_t frame)
{
    // The end of the track is a valid position, from which read() returns 0.
    if (frame < 0 || frame > m_length)
        return false;
    m_position = frame;
    return true;
}

} // namespace audioeditor::formats
