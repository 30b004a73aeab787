/*
 * Encodes a 16-bit PCM input to an Ogg Vorbis file on a worker thread, one block per turn. Run
 * prepares the file, codec and header pages on the caller's thread, then wakes the worker. The
 * worker encodes until the input ends, a stop or a failure, then ends the conversion and posts
 * done or error to the object's thread; it posts progress whenever the percent changes. m_control
 * guards the running and quit flags and the wake-up. m_block keeps Run, a block and the
 * destructor's clean-up apart. Stop only sets a flag that the next block reads.
 */
#include "ripper/VorbisOut1.h"

#include "ripper/WaveIn1.h"

#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QtEndian>

#include <ogg/ogg.h>
#include <vorbis/codec.h>
#include <vorbis/vorbisenc.h>

#include <chrono>
#include <cmath>
#include <vector>

namespace {
// Bytes of PCM read per block; for 16-bit stereo this is 16384 frames.
constexpr qint64 blockBytes = 65536;
}

// Everything one conversion owns. The codec structures are cleared in reverse order of
// their set-up, whichever step the set-up reached.
struct TVorbisOut::Encoder {
    QFile output;
    // Set only once the open succeeded, so a failed open never removes a file that was already
    // there.
    bool created = false;
    vorbis_info info{};
    vorbis_comment comment{};
    vorbis_dsp_state dsp{};
    vorbis_block block{};
    ogg_stream_state stream{};
    // infoReady covers both info and comment, and dspReady covers both dsp and block.
    bool infoReady = false, dspReady = false, streamReady = false;
    // Set once a page that carries end of stream is written; after that no more pages are written.
    bool ended = false;
    std::vector<char> pcm = std::vector<char>(blockBytes);

    ~Encoder()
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
        // Each analysed block may release several packets through bitrate management, and each
        // packet may complete several pages.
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

TVorbisOut::TVorbisOut(QObject* parent) : QObject(parent) {}

TVorbisOut::~TVorbisOut()
{
    {
        std::lock_guard guard(m_control);
        // Set under m_control so the worker's wait sees the flag when it wakes.
        m_quit = true;
    }
    m_wake.notify_all();
    if (m_worker.joinable())
        m_worker.join();
    // A conversion cut short by the writer's end leaves nothing behind.
    std::lock_guard block(m_block);
    // Taken after the join, so no block can be in progress; a conversion still set up is ended
    // without keeping its output.
    if (m_encoder)
        endConversion(false);
}

bool TVorbisOut::isBusy() const
{
    std::lock_guard guard(m_control);
    return m_running;
}

QString TVorbisOut::Run()
{
    std::lock_guard block(m_block);
    // Busy while a conversion runs; a second Run only returns the message and leaves that
    // conversion alone.
    if (isBusy())
        return QStringLiteral("Component is buisy");
    if (!m_input)
        return QStringLiteral("Input is not assigned");
    if (QString failure = prepare(); !failure.isEmpty()) {
        // Clears whatever prepare reached, removing a file it created and closing the input.
        endConversion(false);
        return failure;
    }
    // Reset before the worker is woken, so a stop from the previous run does not end this one at
    // once.
    m_stopRequested = false;
    m_lastPercent = 0;
    {
        std::lock_guard guard(m_control);
        m_running = true;
    }
    if (!m_worker.joinable())
        m_worker = std::thread([this] { workerLoop(); });
    m_wake.notify_all();
    return {};
}

void TVorbisOut::Stop()
{
    m_stopRequested = true;
}

QString TVorbisOut::prepare()
{
    if (m_fileName.isEmpty())
        return QStringLiteral("File name is not assigned.");
    m_encoder = std::make_unique<Encoder>();
    Encoder& e = *m_encoder;
    e.output.setFileName(m_fileName);
    // Unbuffered, so a full disk shows at the page that hit it.
    if (!e.output.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return QStringLiteral("Cannot create %1: %2").arg(m_fileName, e.output.errorString());
    e.created = true;

    QString failure;
    // Any early return from here on leaves the new file and the input to Run's endConversion.
    if (!m_input->Open(&failure))
        return failure;
    if (m_input->bitsPerSample() != 16)
        return QStringLiteral("%1 is not 16-bit PCM; only 16-bit PCM can be encoded to Ogg Vorbis.")
            .arg(m_input->fileName());

    vorbis_info_init(&e.info);
    vorbis_comment_init(&e.comment);
    e.infoReady = true;
    if (vorbis_encode_init_vbr(&e.info, m_input->channels(), m_input->sampleRate(), m_quality) != 0)
        return QStringLiteral("Ogg Vorbis cannot encode %1 channels at %2 Hz with quality %3.")
            .arg(m_input->channels())
            .arg(m_input->sampleRate())
            .arg(double(m_quality));
    const std::pair<const char*, const QString*> comments[] = {
        {"TITLE", &m_title}, {"ARTIST", &m_artist}, {"ALBUM", &m_album}, {"GENRE", &m_genre}};
    // Empty fields are left out rather than written as empty tags.
    for (const auto& [name, text] : comments)
        if (!text->isEmpty())
            vorbis_comment_add_tag(&e.comment, name, text->toUtf8().constData());
    vorbis_analysis_init(&e.dsp, &e.info);
    vorbis_block_init(&e.dsp, &e.block);
    e.dspReady = true;
    ogg_stream_init(&e.stream, m_serial);
    e.streamReady = true;

    ogg_packet identification, comment, codebooks;
    vorbis_analysis_headerout(&e.dsp, &e.comment, &identification, &comment, &codebooks);
    // Without audio the stream ends with its header pages: an audio page at granule 0 is
    // taken by checkers for the mark of a broken encoder.
    if (m_input->size() == 0) {
        codebooks.e_o_s = 1;
        e.ended = true;
    }
    ogg_stream_packetin(&e.stream, &identification);
    ogg_stream_packetin(&e.stream, &comment);
    ogg_stream_packetin(&e.stream, &codebooks);
    ogg_page page;
    // Flushed rather than paged out, so the headers end on pages of their own and audio starts on
    // a new page.
    while (ogg_stream_flush(&e.stream, &page))
        if (!e.writePage(page))
            return e.writeFailure();
    return {};
}

void TVorbisOut::workerLoop()
{
    for (;;) {
        {
            std::unique_lock guard(m_control);
            // Sleeps until a Run or the destructor; the predicate filters out spurious wake-ups.
            m_wake.wait(guard, [this] { return m_quit || m_running; });
            if (m_quit)
                return;
        }
        if (m_pauseMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(m_pauseMs));

        // Held for the whole block, so the destructor's clean-up waits for the block to end.
        std::lock_guard block(m_block);
        {
            std::lock_guard guard(m_control);
            // Checked again, since the destructor may have set the flag during the pause or while
            // this thread waited for m_block.
            if (m_quit)
                return; // the destructor removes the unfinished output
        }
        switch (encodeBlock()) {
        case BlockResult::More:
            break;
        case BlockResult::Finished:
            endConversion(true);
            post([this] { emit done(); });
            break;
        case BlockResult::Failed:
            endConversion(false);
            // The message is copied into the lambda, since m_failure may change before the queued
            // call runs.
            post([this, message = m_failure] { emit error(message); });
            break;
        }
    }
}

TVorbisOut::BlockResult TVorbisOut::encodeBlock()
{
    Encoder& e = *m_encoder;
    const qint64 size = m_input->size();
    // Progress is the input's position as a percent of its size: 32768 of 65536 bytes gives 50. An
    // empty input counts as 100.
    const int percent = size > 0 ? int(std::lround(double(m_input->position()) * 100.0 / double(size))) : 100;
    if (percent != m_lastPercent) {
        m_lastPercent = percent;
        post([this, percent] { emit progress(percent); });
    }
    // Set by drain, or by prepare when the input is empty.
    if (e.ended)
        return BlockResult::Finished;

    qint64 bytes = 0;
    if (!m_stopRequested) {
        bytes = m_input->Read(e.pcm.data(), blockBytes);
        if (bytes < 0) {
            m_failure = QStringLiteral("Cannot read %1.").arg(m_input->fileName());
            return BlockResult::Failed;
        }
    }
    // 0 samples tell the encoder the input has ended; a stop ends the stream the same way, so
    // even a stopped file is a well-formed Ogg stream.
    const int channels = m_input->channels();
    // Two bytes per sample per channel, so 65536 bytes of stereo give 16384 frames.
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
        return BlockResult::Failed;
    }
    // Finished only once the end-of-stream page is written; until then every turn returns More.
    return e.ended ? BlockResult::Finished : BlockResult::More;
}

// Closes the output and the input; an output that is not kept is removed (only a file this
// conversion created, never a device named as the output). Then the writer is idle.
void TVorbisOut::endConversion(bool keepOutput)
{
    if (m_encoder) {
        // The path and flag are taken before the reset destroys the QFile.
        const QString path = m_encoder->output.fileName();
        const bool created = m_encoder->created;
        m_encoder->output.close();
        m_encoder.reset();
        if (!keepOutput && created && QFileInfo(path).isFile())
            QFile::remove(path);
    }
    if (m_input)
        m_input->Close();
    std::lock_guard guard(m_control);
    m_running = false;
}

void TVorbisOut::post(std::function<void()> notify)
{
    // Queued, so the signal is emitted on the thread this object lives in, not on the worker.
    QMetaObject::invokeMethod(this, std::move(notify), Qt::QueuedConnection);
}
