// Design note
// - One call owns its encoder, its metadata objects, its reader, its output file and its
//   verifier; nothing is shared, so several tracks may be encoded at once on different threads.
// - The call's thread encodes; a PcmPrefetch reads the WAV and splits its blocks into channels
//   a few blocks ahead on a thread of its own (its design note has the hand-over), so the
//   encoder's thread only encodes. Every frame is checked by decoding it again and
//   comparing it with the input, as libFLAC's verify mode does, but by a StreamVerifier on a
//   thread of its own (its design note has the locking), so the check runs beside the encoder
//   instead of doubling its path. Nothing is called Finished before the verifier has checked
//   the whole stream.
// - The output is written through the encoder's stream callbacks: every byte goes to the file
//   and, until the encoder's first seek (at finish, to fill in STREAMINFO and the seek table),
//   to the verifier. On every end but Finished the file is removed, so no half-written file is
//   ever left for a complete one.
// - The seek table's points are placeholders filled by libFLAC as it writes; it needs the
//   total sample count up front, which the reader knows.

#include "flacenc/WavToFlac.h"

#include "decoders/SndfileReader.h"
#include "flacenc/PcmPrefetch.h"
#include "flacenc/StreamVerifier.h"

#include <FLAC/metadata.h>
#include <FLAC/stream_encoder.h>

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace flacenc {

namespace {

constexpr std::int64_t blockFrames = 4096;
constexpr unsigned seekPointSeconds = 10;
// Input the verifier may lag behind the encoder (about six seconds of sound, 1 MB in stereo):
// far more than the frame libFLAC holds back, and enough that a verifier kept waiting for a
// core does not stall the encoder at once.
constexpr std::size_t verifyLagFrames = 64 * blockFrames;
// Blocks read ahead of the encoder (a second and a half of CD sound): the reading thread refills
// half of them at a time.
constexpr std::size_t prefetchBlocks = 16;

struct EncoderDeleter {
    void operator()(FLAC__StreamEncoder* e) const { FLAC__stream_encoder_delete(e); }
};
struct MetadataDeleter {
    void operator()(FLAC__StreamMetadata* m) const { FLAC__metadata_object_delete(m); }
};
using MetadataPtr = std::unique_ptr<FLAC__StreamMetadata, MetadataDeleter>;

bool addComment(FLAC__StreamMetadata* block, const char* name, const QString& value)
{
    if (value.isEmpty())
        return true;
    const QByteArray text = value.toUtf8();
    FLAC__StreamMetadata_VorbisComment_Entry entry;
    if (!FLAC__metadata_object_vorbiscomment_entry_from_name_value_pair(&entry, name, text.constData()))
        return false;
    return FLAC__metadata_object_vorbiscomment_append_comment(block, entry, /*copy=*/false);
}

MetadataPtr commentsOf(const FlacSettings& s)
{
    MetadataPtr block(FLAC__metadata_object_new(FLAC__METADATA_TYPE_VORBIS_COMMENT));
    if (!block)
        return nullptr;
    const bool ok = addComment(block.get(), "TITLE", s.title) && addComment(block.get(), "ARTIST", s.artist)
        && addComment(block.get(), "ALBUM", s.album) && addComment(block.get(), "GENRE", s.genre)
        && addComment(block.get(), "DATE", s.date)
        && addComment(block.get(), "TRACKNUMBER", s.trackNumber > 0 ? QString::number(s.trackNumber) : QString())
        && addComment(block.get(), "TRACKTOTAL", s.trackTotal > 0 ? QString::number(s.trackTotal) : QString());
    if (!ok)
        return nullptr;
    for (const auto& [name, value] : s.extraComments)
        if (!addComment(block.get(), name.constData(), value))
            return nullptr;
    return block;
}

// The PICTURE block of the front cover; null when libFLAC refuses it (out of memory, a MIME
// type outside printable ASCII).
MetadataPtr pictureOf(const FlacPicture& picture)
{
    MetadataPtr block(FLAC__metadata_object_new(FLAC__METADATA_TYPE_PICTURE));
    if (!block)
        return nullptr;
    FLAC__StreamMetadata_Picture& p = block->data.picture;
    p.type = FLAC__STREAM_METADATA_PICTURE_TYPE_FRONT_COVER;
    p.width = picture.width;
    p.height = picture.height;
    p.depth = picture.depth;
    p.colors = 0;  // not an indexed-colour picture
    // libFLAC copies what it is given (non-const only by its signature); texts end in a NUL.
    std::string mime = picture.mimeType.toStdString();
    FLAC__byte noDescription[] = {0};
    auto* data = const_cast<FLAC__byte*>(reinterpret_cast<const FLAC__byte*>(picture.data.constData()));
    if (!FLAC__metadata_object_picture_set_mime_type(block.get(), mime.data(), /*copy=*/true)
        || !FLAC__metadata_object_picture_set_description(block.get(), noDescription, true)
        || !FLAC__metadata_object_picture_set_data(block.get(), data, FLAC__uint32(picture.data.size()),
                                                   true))
        return nullptr;
    const char* violation = nullptr;
    if (!FLAC__metadata_object_picture_is_legal(block.get(), &violation))
        return nullptr;
    return block;
}

// The output file and the verifier, as the encoder's stream callbacks see them.
struct Output {
    std::FILE* file = nullptr;
    StreamVerifier* verifier = nullptr;
    bool seeked = false;  // the encoder went back to fill in its metadata: nothing more to check
    int error = 0;        // errno of the first failed write or seek

    static FLAC__StreamEncoderWriteStatus write(const FLAC__StreamEncoder*, const FLAC__byte buffer[], size_t bytes,
                                                uint32_t, uint32_t, void* client)
    {
        auto* out = static_cast<Output*>(client);
        if (std::fwrite(buffer, 1, bytes, out->file) != bytes) {
            out->error = errno;
            return FLAC__STREAM_ENCODER_WRITE_STATUS_FATAL_ERROR;
        }
        if (!out->seeked)
            out->verifier->addStream(buffer, bytes);
        return FLAC__STREAM_ENCODER_WRITE_STATUS_OK;
    }
    static FLAC__StreamEncoderSeekStatus seek(const FLAC__StreamEncoder*, FLAC__uint64 offset, void* client)
    {
        auto* out = static_cast<Output*>(client);
        out->seeked = true;
        if (::fseeko(out->file, off_t(offset), SEEK_SET) != 0) {
            out->error = errno;
            return FLAC__STREAM_ENCODER_SEEK_STATUS_ERROR;
        }
        return FLAC__STREAM_ENCODER_SEEK_STATUS_OK;
    }
    static FLAC__StreamEncoderTellStatus tell(const FLAC__StreamEncoder*, FLAC__uint64* offset, void* client)
    {
        const off_t at = ::ftello(static_cast<Output*>(client)->file);
        if (at < 0)
            return FLAC__STREAM_ENCODER_TELL_STATUS_ERROR;
        *offset = FLAC__uint64(at);
        return FLAC__STREAM_ENCODER_TELL_STATUS_OK;
    }
};

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QString encoderStateText(FLAC__StreamEncoder* encoder)
{
    return QString::fromLatin1(FLAC__stream_encoder_get_resolved_state_string(encoder));
}

} // namespace

int clampedCompressionLevel(int level)
{
    return std::clamp(level, 0, 8);
}

FlacResult encodeWavToFlac(const QString& wavPath, const QString& flacPath, const FlacSettings& settings,
                           const FlacCallbacks& callbacks)
{
    using Outcome = FlacResult::Outcome;
    std::string readError;
    const std::unique_ptr<decoders::SndfileReader> in =
        decoders::SndfileReader::open(QFile::encodeName(wavPath).toStdString(), readError);
    if (!in)
        return {Outcome::Refused, QString::fromStdString(readError)};
    const unsigned channels = in->channels();
    const std::int64_t totalFrames = std::max<std::int64_t>(in->lengthFrames(), 0);
    if (channels == 0 || channels > 8)
        return {Outcome::Refused, QStringLiteral("FLAC cannot take %1 channels: %2").arg(channels).arg(wavPath)};

    std::unique_ptr<FLAC__StreamEncoder, EncoderDeleter> encoder(FLAC__stream_encoder_new());
    MetadataPtr comments = commentsOf(settings);
    MetadataPtr seekTable(FLAC__metadata_object_new(FLAC__METADATA_TYPE_SEEKTABLE));
    if (!encoder || !comments || !seekTable)
        return {Outcome::Refused, QStringLiteral("Out of memory for the FLAC encoder")};
    MetadataPtr picture;
    if (!settings.frontCover.isNull() && !(picture = pictureOf(settings.frontCover)))
        return {Outcome::Refused, QStringLiteral("The FLAC encoder cannot take the cover picture")};
    const unsigned rate = in->sampleRate();
    if (totalFrames > 0
        && (!FLAC__metadata_object_seektable_template_append_spaced_points_by_samples(
                seekTable.get(), seekPointSeconds * rate, FLAC__uint64(totalFrames))
            || !FLAC__metadata_object_seektable_template_sort(seekTable.get(), /*compact=*/true)))
        return {Outcome::Refused, QStringLiteral("Out of memory for the FLAC seek table")};

    FLAC__StreamEncoder* e = encoder.get();
    // The picture last, after the small blocks a player reads first.
    std::vector<FLAC__StreamMetadata*> blocks{comments.get()};
    if (totalFrames > 0)
        blocks.push_back(seekTable.get());
    if (picture)
        blocks.push_back(picture.get());
    // Verified beside the encoder (StreamVerifier), not inside it.
    const bool configured = FLAC__stream_encoder_set_verify(e, false) && FLAC__stream_encoder_set_channels(e, channels)
        && FLAC__stream_encoder_set_bits_per_sample(e, 16) && FLAC__stream_encoder_set_sample_rate(e, rate)
        && FLAC__stream_encoder_set_compression_level(e, unsigned(clampedCompressionLevel(settings.compressionLevel)))
        && FLAC__stream_encoder_set_total_samples_estimate(e, FLAC__uint64(totalFrames))
        && FLAC__stream_encoder_set_metadata(e, blocks.data(), unsigned(blocks.size()));
    if (!configured)
        return {Outcome::Refused, QStringLiteral("The FLAC encoder refused the settings: ") + encoderStateText(e)};
    Output output;
    output.file = std::fopen(QFile::encodeName(flacPath).constData(), "w+b");
    if (!output.file)
        return {Outcome::Refused, QStringLiteral("Could not write %1: %2").arg(flacPath, systemReason(errno))};
    const auto closeAndRemove = [&] {
        if (output.file)
            std::fclose(output.file);
        output.file = nullptr;
        QFile::remove(flacPath);
    };
    // Declared after the output it writes into and before the encoder's end, so it outlives
    // every callback of this call.
    StreamVerifier verifier(channels, verifyLagFrames);
    output.verifier = &verifier;
    const FLAC__StreamEncoderInitStatus init =
        FLAC__stream_encoder_init_stream(e, &Output::write, &Output::seek, &Output::tell, nullptr, &output);
    if (init != FLAC__STREAM_ENCODER_INIT_STATUS_OK) {
        const QString why = output.error != 0 ? systemReason(output.error)
            : init == FLAC__STREAM_ENCODER_INIT_STATUS_ENCODER_ERROR
            ? encoderStateText(e)
            : QString::fromLatin1(FLAC__StreamEncoderInitStatusString[init]);
        closeAndRemove();
        return {Outcome::Refused, QStringLiteral("Could not write %1: %2").arg(flacPath, why)};
    }
    // Why writing failed: the system's reason when a write or seek failed, else the encoder's.
    const auto writeFailure = [&] { return output.error != 0 ? systemReason(output.error) : encoderStateText(e); };

    const auto abandon = [&](Outcome outcome, const QString& message) {
        FLAC__stream_encoder_finish(e);
        closeAndRemove();
        return FlacResult{outcome, message};
    };

    // The file is read and split into channels a few blocks ahead, on a thread of its own.
    PcmPrefetch prefetch(*in, channels, blockFrames, prefetchBlocks);
    std::vector<const FLAC__int32*> channelStarts(channels);
    std::int64_t done = 0;
    int lastPercent = -1;
    for (;;) {
        if (callbacks.stopRequested && callbacks.stopRequested())
            return abandon(Outcome::Stopped, {});
        if (callbacks.progress) {
            const int percent = totalFrames > 0 ? int(std::min<std::int64_t>(done * 100 / totalFrames, 100)) : 0;
            if (percent != lastPercent)
                callbacks.progress(lastPercent = percent);
        }
        const PcmPrefetch::Block* block = prefetch.next();
        if (block->frames < 0)
            return abandon(Outcome::Failed, QStringLiteral("Could not read %1: %2")
                                                .arg(wavPath, QString::fromStdString(in->errorText())));
        if (block->frames == 0)
            break;
        verifier.addInput(block->interleaved.data(), std::size_t(block->frames));
        // A channel at a time: libFLAC then only copies each channel in, where from interleaved
        // samples it would take them apart one by one.
        for (unsigned c = 0; c < channels; ++c)
            channelStarts[c] = block->planar.data() + std::size_t(c) * std::size_t(blockFrames);
        if (!FLAC__stream_encoder_process(e, channelStarts.data(), unsigned(block->frames)))
            return abandon(Outcome::Failed, QStringLiteral("Could not write %1: %2").arg(flacPath, writeFailure()));
        done += block->frames;
    }
    const bool finished = FLAC__stream_encoder_finish(e);
    const QString unverified = QString::fromStdString(verifier.finish());
    // Buffered bytes reach the disk only now: a full disk may first show here.
    bool closed = std::fflush(output.file) == 0;
    if (!closed && output.error == 0)
        output.error = errno;
    if (std::fclose(output.file) != 0 && closed) {
        closed = false;
        if (output.error == 0)
            output.error = errno;
    }
    output.file = nullptr;
    if (!finished || !unverified.isEmpty() || !closed) {
        const QString why = !finished ? writeFailure() : !unverified.isEmpty() ? unverified : systemReason(output.error);
        closeAndRemove();
        return {Outcome::Failed, QStringLiteral("Could not write %1: %2").arg(flacPath, why)};
    }
    if (callbacks.progress && lastPercent != 100)
        callbacks.progress(100);
    return {};
}

} // namespace flacenc
