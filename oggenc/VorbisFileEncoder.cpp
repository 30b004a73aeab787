#include "oggenc/VorbisFileEncoder.h"

#include "oggenc/WaveIn1.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <ogg/ogg.h>
#include <vorbis/codec.h>
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <vector>

namespace oggenc {

namespace {
constexpr qint64 blockBytes = 65536;

// libvorbis is plain SSE code. When the upper halves of the AVX registers are left in use by
// whatever the thread ran before (the threads that encode here inherit that state from the
// thread that made them), every such SSE instruction pays for merging with them, and a rip
// takes more than half as long again. Clearing them before each block costs next to nothing.
[[gnu::noinline]] void clearUpperVectorHalves()
{
#if defined(__x86_64__) || defined(__i386__)
    static const bool avx = __builtin_cpu_supports("avx");
    if (avx)
        asm volatile("vzeroupper" ::: "memory");
#endif
}
} // namespace

// Everything one conversion owns. The codec structures are cleared in reverse order of their
// set-up, whichever step the set-up reached.
struct VorbisFileEncoder::State {
    QFile output;
    bool created = false;
    vorbis_info info{};
    vorbis_comment comment{};
    vorbis_dsp_state dsp{};
    vorbis_block block{};
    ogg_stream_state stream{};
    bool infoReady = false, dspReady = false, streamReady = false;
    bool ended = false;
    std::vector<char> pcm = std::vector<char>(blockBytes);

    ~State()
    {
        if (streamReady)
            ogg_stream_clear(&stream);
        if (dspReady) {
            vorbis_block_clear(&block);
            vorbis_dsp_clear(&dsp);
        }
        if (infoReady) {
            vorbis_comment_clear(&comment);
            vorbis_info_clear(&info);
        }
    }

    bool writePage(const ogg_page& page)
    {
        return output.write(reinterpret_cast<const char*>(page.header), page.header_len) == page.header_len
            && output.write(reinterpret_cast<const char*>(page.body), page.body_len) == page.body_len;
    }

    // Moves every block the encoder has ready into pages on disk.
    bool drain()
    {
        ogg_packet packet;
        ogg_page page;
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                while (!ended && ogg_stream_pageout(&stream, &page)) {
                    if (!writePage(page))
                        return false;
                    ended = ogg_page_eos(&page);
                }
            }
        }
        return true;
    }

    QString writeFailure() const
    {
        return QStringLiteral("Cannot write %1: %2").arg(output.fileName(), output.errorString());
    }
};

VorbisFileEncoder::VorbisFileEncoder() = default;

VorbisFileEncoder::~VorbisFileEncoder()
{
    end(false);
}

QString VorbisFileEncoder::begin(TWaveIn& input, const QString& outputPath, const VorbisSettings& settings)
{
    end(false);
    m_input = &input;
    m_failure.clear();
    m_state = std::make_unique<State>();
    State& e = *m_state;
    const auto fail = [this](const QString& failure) {
        end(false);
        return failure;
    };
    if (outputPath.isEmpty())
        return fail(QStringLiteral("File name is not assigned."));
    e.output.setFileName(outputPath);
    // Unbuffered, so a full disk shows at the page that hit it.
    if (!e.output.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return fail(QStringLiteral("Cannot create %1: %2").arg(outputPath, e.output.errorString()));
    e.created = true;

    QString failure;
    if (!input.Open(&failure))
        return fail(failure);

    vorbis_info_init(&e.info);
    vorbis_comment_init(&e.comment);
    e.infoReady = true;
    if (vorbis_encode_init_vbr(&e.info, input.channels(), input.sampleRate(), settings.quality) != 0)
        return fail(QStringLiteral("Ogg Vorbis cannot encode %1 channels at %2 Hz with quality %3.")
                        .arg(input.channels())
                        .arg(input.sampleRate())
                        .arg(double(settings.quality)));
    const auto number = [](int value) { return value > 0 ? QString::number(value) : QString(); };
    const std::pair<const char*, QString> comments[] = {{"TITLE", settings.title},
                                                        {"ARTIST", settings.artist},
                                                        {"ALBUM", settings.album},
                                                        {"GENRE", settings.genre},
                                                        {"DATE", settings.date},
                                                        {"TRACKNUMBER", number(settings.trackNumber)},
                                                        {"TRACKTOTAL", number(settings.trackTotal)}};
    for (const auto& [name, text] : comments)
        if (!text.isEmpty())
            vorbis_comment_add_tag(&e.comment, name, text.toUtf8().constData());
    for (const auto& [name, text] : settings.extraComments)
        if (!name.isEmpty() && !text.isEmpty())
            vorbis_comment_add_tag(&e.comment, name.constData(), text.toUtf8().constData());
    vorbis_analysis_init(&e.dsp, &e.info);
    vorbis_block_init(&e.dsp, &e.block);
    e.dspReady = true;
    ogg_stream_init(&e.stream, settings.serial);
    e.streamReady = true;

    ogg_packet identification, comment, codebooks;
    vorbis_analysis_headerout(&e.dsp, &e.comment, &identification, &comment, &codebooks);
    // Without audio the stream ends with its header pages: an audio page at granule 0 is
    // taken by checkers for the mark of a broken encoder.
    if (input.size() == 0) {
        codebooks.e_o_s = 1;
        e.ended = true;
    }
    ogg_stream_packetin(&e.stream, &identification);
    ogg_stream_packetin(&e.stream, &comment);
    ogg_stream_packetin(&e.stream, &codebooks);
    ogg_page page;
    while (ogg_stream_flush(&e.stream, &page))
        if (!e.writePage(page))
            return fail(e.writeFailure());
    return {};
}

int VorbisFileEncoder::percent() const
{
    if (!m_input)
        return 0;
    const qint64 size = m_input->size();
    return size > 0 ? int(std::lround(double(m_input->position()) * 100.0 / double(size))) : 100;
}

VorbisFileEncoder::Step VorbisFileEncoder::encodeBlock(bool endNow)
{
    if (!m_state)
        return Step::Failed;
    State& e = *m_state;
    if (e.ended)
        return Step::Finished;

    qint64 bytes = 0;
    if (!endNow) {
        bytes = m_input->Read(e.pcm.data(), blockBytes);
        if (bytes < 0) {
            m_failure = QStringLiteral("Cannot read %1.").arg(m_input->fileName());
            return Step::Failed;
        }
    }
    clearUpperVectorHalves();
    // 0 samples tell the encoder the input has ended.
    const int channels = m_input->channels();
    const int frames = int(bytes / (2 * channels));
    if (frames > 0) {
        float** buffer = vorbis_analysis_buffer(&e.dsp, frames);
        const char* in = e.pcm.data();
        for (int i = 0; i < frames; ++i)
            for (int c = 0; c < channels; ++c, in += 2)
                buffer[c][i] = float(qFromLittleEndian<qint16>(in)) / 32768.0f;
    }
    vorbis_analysis_wrote(&e.dsp, frames);
    if (!e.drain()) {
        m_failure = e.writeFailure();
        return Step::Failed;
    }
    return e.ended ? Step::Finished : Step::More;
}

void VorbisFileEncoder::end(bool keepOutput)
{
    if (m_state) {
        const QString path = m_state->output.fileName();
        const bool created = m_state->created;
        m_state->output.close();
        m_state.reset();
        if (!keepOutput && created && QFileInfo(path).isFile())
            QFile::remove(path);
    }
    if (m_input)
        m_input->Close();
    m_input = nullptr;
}

} // namespace oggenc
