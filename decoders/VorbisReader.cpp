/*
 * Opens an Ogg Vorbis file, possibly chained, whose links may differ in rate and channels. The
 * first link's format becomes the reader's format, each link's length is rescaled to that rate,
 * and the sum is the length. Decoding goes straight into the caller's buffer while the link
 * matches the first and nothing is queued. Otherwise samples become floats, pass through a
 * FormatConverter for a differing link, and wait in m_pending. startPiece() notices a link change
 * and flushes the old converter. seek() maps an output frame back to a link and its own rate.
 */
#include "decoders/VorbisReader.h"

#include "decoders/FileHead.h"
#include "decoders/FormatConverter.h"
#include "decoders/SampleConversion.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

namespace decoders {

namespace {

// The most a piece of decoding may hold, in frames; also bounds the scratch buffers.
constexpr std::int64_t kPieceFrames = 4096;
// Links with more channels are refused at open; this also sizes the 16-bit scratch so it fits a
// piece from any link.
constexpr unsigned kMaxChannels = 8;

bool usableFormat(const vorbis_info* info)
{
    return info && info->channels >= 1 && info->channels <= int(kMaxChannels) && info->rate >= 1000
        && info->rate <= 384000;
}

} // namespace

// Owns the libvorbisfile state. ov_clear runs only after ov_fopen succeeded, so a reader dropped
// on an early return of open() releases the file.
struct VorbisReader::File {
    OggVorbis_File vf{};
    bool open = false;
    ~File()
    {
        if (open)
            ov_clear(&vf);
    }
};

VorbisReader::VorbisReader() : AudioReader(ReaderKind::Vorbis), m_file(std::make_unique<File>()) {}

VorbisReader::~VorbisReader() = default;

std::unique_ptr<VorbisReader> VorbisReader::open(const std::string& path, std::string& error)
{
    if (!isReadableRegularFile(path)) {
        error = path + " is not a readable file";
        return nullptr;
    }
    std::unique_ptr<VorbisReader> reader(new VorbisReader);
    OggVorbis_File* vf = &reader->m_file->vf;
    if (ov_fopen(path.c_str(), vf) != 0) {
        error = path + " is not an Ogg Vorbis file";
        return nullptr;
    }
    reader->m_file->open = true;
    // Each link gets its position counted both in its own source frames and in output frames.
    const long links = ov_streams(vf);
    std::int64_t sourceStart = 0, start = 0;
    for (long i = 0; i < links; ++i) {
        const vorbis_info* info = ov_info(vf, int(i));
        const ogg_int64_t frames = ov_pcm_total(vf, int(i));
        if (!usableFormat(info) || frames < 0) {
            error = path + " is not an Ogg Vorbis file that can be played";
            return nullptr;
        }
        Link link;
        link.sourceStart = sourceStart;
        link.sourceFrames = frames;
        link.rate = unsigned(info->rate);
        link.channels = unsigned(info->channels);
        link.start = start;
        // Example: with the first link at 44100 Hz, a 22050 Hz link of 22050 frames counts as
        // 44100 output frames.
        link.frames = i == 0 || link.rate == reader->m_links[0].rate
            ? frames
            : std::llround(double(frames) * reader->m_links[0].rate / link.rate);
        reader->m_links.push_back(link);
        sourceStart += frames;
        start += link.frames;
    }
    if (reader->m_links.empty()) {
        error = path + " is not an Ogg Vorbis file that can be played";
        return nullptr;
    }
    // libvorbisfile can leave a chained file positioned past its first link after the open
    // (the first read then answers from the second); a seek to the start puts it right.
    if (links > 1 && ov_pcm_seek(vf, 0) != 0) {
        error = path + " is not an Ogg Vorbis file that can be played";
        return nullptr;
    }
    reader->m_rate = reader->m_links[0].rate;
    reader->m_channels = reader->m_links[0].channels;
    reader->m_pending.setChannels(reader->m_channels);
    reader->m_length = start;
    // Tags come from the first link only. Names are lowercased, values are kept as stored, and
    // entries without '=' are skipped.
    if (const vorbis_comment* comments = ov_comment(vf, 0)) {
        for (int i = 0; i < comments->comments; ++i) {
            const std::string entry(comments->user_comments[i], std::size_t(std::max(comments->comment_lengths[i], 0)));
            const std::size_t equals = entry.find('=');
            if (equals == std::string::npos)
                continue;
            std::string name = entry.substr(0, equals);
            std::transform(name.begin(), name.end(), name.begin(),
                           [](unsigned char c) { return char(std::tolower(c)); });
            reader->m_tags.emplace_back(name, entry.substr(equals + 1));
        }
    }
    return reader;
}

bool VorbisReader::sameAsFirst(int link) const
{
    return m_links[std::size_t(link)].rate == m_rate && m_links[std::size_t(link)].channels == m_channels;
}

void VorbisReader::finishLink()
{
    // finish() hands the converter's last frames to m_pending before it is dropped, so the end of
    // a link is not lost.
    if (m_converter)
        m_converter->finish(m_pending.tail());
    m_converter.reset();
}

void VorbisReader::enterLink(int link, std::int64_t firstFrame)
{
    m_link = link;
    // A link in the first link's format, or an index out of range, needs no converter. m_link is
    // updated either way, so startPiece does not enter the link again.
    if (link < 0 || link >= int(m_links.size()) || sameAsFirst(link))
        return;
    const Link& l = m_links[std::size_t(link)];
    // The last argument is the part of the link still to come, in output frames; it is shorter
    // after a seek into the middle.
    m_converter = std::make_unique<FormatConverter>(l.rate, l.channels, m_rate, m_channels, l.frames - firstFrame);
}

int VorbisReader::startPiece(long got, int section)
{
    // A hole in the data yields no frames but is not a failure, so readAs simply asks again.
    if (got == OV_HOLE)
        return 0;
    if (got < 0)
        return -1;
    if (got == 0) {
        m_ended = true;
        return 0;
    }
    // ov_read reports the link each piece came from; a change flushes the old link's converter
    // before the new one starts.
    if (section != m_link) {
        finishLink();
        enterLink(section, 0);
    }
    return 1;
}

bool VorbisReader::mayGoDirect() const
{
    // Frames may bypass m_pending only when nothing waits ahead of them and no conversion is
    // needed, which keeps them in order.
    return !m_converter && m_pending.empty();
}

void VorbisReader::queue(std::int64_t frames)
{
    if (m_converter)
        m_converter->push(m_floats.data(), frames, m_pending.tail());
    else
        m_pending.append(m_floats.data(), std::size_t(frames));
}

std::int64_t VorbisReader::decodeNext(std::int16_t* direct, std::int64_t room)
{
    // Straight into the caller's buffer when the piece can stay there; a piece of another
    // link is moved out of it before anything is written there.
    const bool mayBeDirect = m_pending.empty();
    m_shorts.resize(std::size_t(kPieceFrames) * kMaxChannels);
    char* target = mayBeDirect ? reinterpret_cast<char*>(direct) : reinterpret_cast<char*>(m_shorts.data());
    // Direct decoding is bounded by the room left in the caller's buffer, counted in frames of the
    // reader's channel count.
    const std::int64_t limit = mayBeDirect ? std::min(room, kPieceFrames) : kPieceFrames;
    int section = -1;
    // The arguments request little-endian (0), 16-bit (2), signed (1) samples.
    const long bytes = ov_read(&m_file->vf, target, int(limit * m_channels * 2), 0, 2, 1, &section);
    if (const int started = startPiece(bytes, section); started <= 0)
        return started;
    const unsigned channels = m_links[std::size_t(section)].channels;
    const std::int64_t frames = bytes / long(2 * channels);
    if (mayBeDirect && mayGoDirect())
        return frames;
    // The piece landed in the caller's buffer before its link turned out to need conversion. It is
    // copied out, and later frames overwrite that region.
    if (mayBeDirect)
        std::memcpy(m_shorts.data(), target, std::size_t(bytes));
    m_floats.resize(std::size_t(frames) * channels);
    toFloat(m_shorts.data(), m_floats.data(), m_floats.size());
    queue(frames);
    return 0;
}

std::int64_t VorbisReader::decodeNext(float* direct, std::int64_t room)
{
    float** planes = nullptr;
    int section = -1;
    const long got = ov_read_float(&m_file->vf, &planes, int(std::min(room, kPieceFrames)), &section);
    if (const int started = startPiece(got, section); started <= 0)
        return started;
    const unsigned channels = m_links[std::size_t(section)].channels;
    const bool toCaller = mayGoDirect();
    if (!toCaller)
        m_floats.resize(std::size_t(got) * channels);
    float* target = toCaller ? direct : m_floats.data();
    for (long i = 0; i < got; ++i)
        for (unsigned c = 0; c < channels; ++c)
            target[std::size_t(i) * channels + c] = planes[c][i];
    // Queued frames return 0 here, and readAs takes them from m_pending on its next turn.
    if (toCaller)
        return got;
    queue(got);
    return 0;
}

template <typename Sample> std::int64_t VorbisReader::readAs(Sample* out, std::int64_t frames)
{
    if (m_failed)
        return -1;
    std::int64_t done = 0;
    while (done < frames) {
        if (!m_pending.empty()) {
            done += std::int64_t(m_pending.take(out + done * m_channels, std::size_t(frames - done)));
            continue;
        }
        if (m_ended) {
            // At the end of the stream the converter's last frames are flushed; the loop stops
            // only once nothing is left to take.
            finishLink();
            if (m_pending.empty())
                break;
            continue;
        }
        const std::int64_t got = decodeNext(out + done * m_channels, frames - done);
        if (got < 0) {
            m_error = "The Ogg Vorbis stream is damaged";
            m_failed = true;
            // Frames already delivered are returned, and m_failed makes the next read return -1.
            return done > 0 ? done : -1;
        }
        done += got;
    }
    return done;
}

std::int64_t VorbisReader::read(std::int16_t* interleaved, std::int64_t frames)
{
    return readAs(interleaved, frames);
}

std::int64_t VorbisReader::read(float* interleaved, std::int64_t frames)
{
    return readAs(interleaved, frames);
}

bool VorbisReader::seek(std::int64_t frame)
{
    if (frame < 0 || frame > m_length)
        return false;
    std::size_t index = 0;
    while (index + 1 < m_links.size() && frame >= m_links[index + 1].start)
        ++index;
    const Link& link = m_links[index];
    const std::int64_t offset = frame - link.start;
    // Example: with the reader at 44100 Hz, offset 44100 in a 22050 Hz link maps to source frame
    // 22050. The result is then clamped to the link's own length.
    const std::int64_t source = link.rate == m_rate ? offset : std::int64_t(double(offset) * link.rate / m_rate);
    if (ov_pcm_seek(&m_file->vf, link.sourceStart + std::min(source, link.sourceFrames)) != 0)
        return false;
    // All state from the previous position is dropped, including a failure, because decoding
    // restarts here.
    m_converter.reset();
    m_pending.clear();
    m_ended = false;
    m_failed = false;
    // The next piece comes from this link; a converted one starts its count at the offset.
    enterLink(int(index), offset);
    return true;
}

} // namespace decoders
