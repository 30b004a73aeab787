#include "plugins/in_flac/FlacDecoder.h"

#include <cstring>
#include <strings.h>

namespace {

// The value of a "NAME=value" comment when its name is `name` (any case).
bool commentValue(const FLAC__StreamMetadata_VorbisComment_Entry& entry, const char* name, std::string& value)
{
    const std::string text(reinterpret_cast<const char*>(entry.entry), entry.length);
    const std::size_t equals = text.find('=');
    if (equals == std::string::npos || equals != std::strlen(name) || ::strncasecmp(text.c_str(), name, equals) != 0)
        return false;
    value = text.substr(equals + 1);
    return true;
}

} // namespace

FlacDecoder::FlacDecoder() : m_decoder(FLAC__stream_decoder_new())
{
}

FlacDecoder::~FlacDecoder()
{
    if (m_decoder) {
        FLAC__stream_decoder_finish(m_decoder);
        FLAC__stream_decoder_delete(m_decoder);
    }
}

bool FlacDecoder::open(const std::string& path)
{
    if (!m_decoder) {
        m_error = "Out of memory.";
        return false;
    }
    FLAC__stream_decoder_set_md5_checking(m_decoder, false);
    FLAC__stream_decoder_set_metadata_respond(m_decoder, FLAC__METADATA_TYPE_VORBIS_COMMENT);
    if (FLAC__stream_decoder_init_file(m_decoder, path.c_str(), &FlacDecoder::onWrite, &FlacDecoder::onMetadata,
                                       &FlacDecoder::onError, this)
        != FLAC__STREAM_DECODER_INIT_STATUS_OK) {
        m_error = "The file cannot be opened.";
        return false;
    }
    if (!FLAC__stream_decoder_process_until_end_of_metadata(m_decoder) || m_bitsPerSample == 0) {
        m_error = "The file is not a FLAC file.";
        return false;
    }
    if (m_format.channels < 1 || m_format.channels > 2) {
        m_error = "Only mono and stereo FLAC files can be played.";
        return false;
    }
    return true;
}

std::string FlacDecoder::tagTitle() const
{
    if (m_title.empty())
        return {};
    return m_artist.empty() ? m_title : m_artist + " - " + m_title;
}

bool FlacDecoder::read(std::vector<std::int16_t>& block)
{
    // A seek may have left the start of its frame here already.
    while (m_pending.empty()) {
        if (m_failed || FLAC__stream_decoder_get_state(m_decoder) == FLAC__STREAM_DECODER_END_OF_STREAM)
            return false;
        if (!FLAC__stream_decoder_process_single(m_decoder)) {
            m_error = "The FLAC data is damaged.";
            return false;
        }
    }
    block.swap(m_pending);
    m_pending.clear();
    return true;
}

bool FlacDecoder::seek(std::int64_t frame)
{
    m_pending.clear();
    m_failed = false;
    if (frame < 0 || (m_format.totalFrames > 0 && frame >= m_format.totalFrames))
        return false;
    if (FLAC__stream_decoder_seek_absolute(m_decoder, static_cast<FLAC__uint64>(frame)))
        return true;
    // A failed seek leaves the decoder in a state it only leaves by a flush.
    FLAC__stream_decoder_flush(m_decoder);
    return false;
}

FLAC__StreamDecoderWriteStatus FlacDecoder::onWrite(const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                                    const FLAC__int32* const buffer[], void* self)
{
    auto* decoder = static_cast<FlacDecoder*>(self);
    const unsigned channels = frame->header.channels;
    const unsigned bits = frame->header.bits_per_sample ? frame->header.bits_per_sample : decoder->m_bitsPerSample;
    if (channels != static_cast<unsigned>(decoder->m_format.channels) || bits == 0 || bits > 32)
        return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
    const unsigned blocksize = frame->header.blocksize;
    // A seek delivers the frame that holds the target from the target on, so this block may
    // be appended to what the seek already left.
    const std::size_t start = decoder->m_pending.size();
    decoder->m_pending.resize(start + std::size_t{blocksize} * channels);
    std::int16_t* out = decoder->m_pending.data() + start;
    for (unsigned i = 0; i < blocksize; ++i)
        for (unsigned c = 0; c < channels; ++c) {
            const FLAC__int32 sample = buffer[c][i];
            *out++ = static_cast<std::int16_t>(bits >= 16 ? sample >> (bits - 16) : sample * (1 << (16 - bits)));
        }
    return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
}

void FlacDecoder::onMetadata(const FLAC__StreamDecoder*, const FLAC__StreamMetadata* metadata, void* self)
{
    auto* decoder = static_cast<FlacDecoder*>(self);
    if (metadata->type == FLAC__METADATA_TYPE_STREAMINFO) {
        const auto& info = metadata->data.stream_info;
        decoder->m_format.sampleRate = static_cast<int>(info.sample_rate);
        decoder->m_format.channels = static_cast<int>(info.channels);
        decoder->m_format.totalFrames = info.total_samples ? static_cast<std::int64_t>(info.total_samples) : -1;
        decoder->m_bitsPerSample = info.bits_per_sample;
    } else if (metadata->type == FLAC__METADATA_TYPE_VORBIS_COMMENT) {
        const auto& comments = metadata->data.vorbis_comment;
        for (FLAC__uint32 i = 0; i < comments.num_comments; ++i) {
            std::string value;
            if (decoder->m_artist.empty() && commentValue(comments.comments[i], "ARTIST", value))
                decoder->m_artist = value;
            else if (decoder->m_title.empty() && commentValue(comments.comments[i], "TITLE", value))
                decoder->m_title = value;
        }
    }
}

void FlacDecoder::onError(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void* self)
{
    // Lost sync or a bad frame: stop here rather than play what follows as noise.
    static_cast<FlacDecoder*>(self)->m_failed = true;
}

std::unique_ptr<PluginDecoder> makeFlacDecoder()
{
    return std::make_unique<FlacDecoder>();
}
