#include "plugins/in_opus/OpusDecoder.h"

#include "decoders/SampleConversion.h"

#include <opusfile.h>

namespace {

constexpr int OpusRate = 48000;
constexpr int BlockFrames = 5760;  // 120 ms, the longest Opus packet

std::string tag(const OpusTags* tags, const char* name)
{
    const char* value = tags ? opus_tags_query(tags, name, 0) : nullptr;
    return value ? std::string(value) : std::string();
}

} // namespace

OpusDecoder::~OpusDecoder()
{
    if (m_file)
        op_free(m_file);
}

bool OpusDecoder::open(const std::string& path)
{
    int error = 0;
    m_file = op_open_file(path.c_str(), &error);
    if (!m_file) {
        m_error = error == OP_EFAULT ? "The file cannot be opened." : "The file is not an Ogg Opus file.";
        return false;
    }
    m_format.sampleRate = OpusRate;
    m_format.channels = 2;
    const ogg_int64_t total = op_pcm_total(m_file, -1);
    m_format.totalFrames = total >= 0 ? total : -1;
    const OpusTags* tags = op_tags(m_file, -1);
    const std::string artist = tag(tags, "ARTIST");
    const std::string title = tag(tags, "TITLE");
    if (!title.empty())
        m_title = artist.empty() ? title : artist + " - " + title;
    return true;
}

bool OpusDecoder::read(std::vector<std::int16_t>& block)
{
    // libopusfile answers one packet (often 20 ms) a call; the block takes as many as fit, so
    // the caller's work per block (and the block's regrowth) comes once per 120 ms. The packets
    // are read as floats and come to 16 bits through the suite's one conversion (rounded,
    // clipped), as every other decoder's wide samples do: libopusfile's own 16-bit answer adds
    // a shaped dither whose per-sample state moves cost as much as a sixth of the decoding.
    m_floats.resize(BlockFrames * 2);
    int filled = 0;
    while (filled < BlockFrames && !m_failed) {
        const int frames = op_read_float_stereo(m_file, m_floats.data() + filled * 2, (BlockFrames - filled) * 2);
        if (frames > 0) {
            filled += frames;
        } else if (frames == 0) {
            break;
        } else if (frames != OP_HOLE) {
            // A damaged packet is skipped by libopusfile; only a failure of the file itself
            // ends, after the frames decoded before it.
            m_error = "The Opus data is damaged.";
            m_failed = true;
        }
    }
    block.resize(static_cast<std::size_t>(filled) * 2);
    decoders::toInt16(m_floats.data(), block.data(), block.size());
    return filled > 0;
}

bool OpusDecoder::seek(std::int64_t frame)
{
    if (frame < 0 || (m_format.totalFrames >= 0 && frame >= m_format.totalFrames))
        return false;
    m_failed = false;
    return op_pcm_seek(m_file, frame) == 0;
}

std::unique_ptr<PluginDecoder> makeOpusDecoder()
{
    return std::make_unique<OpusDecoder>();
}
