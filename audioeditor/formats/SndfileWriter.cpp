/*
 * Writes a document's frames with libsndfile in the container and encoding that sfFormat names. It
 * checks the format can hold the frames' layout, then opens the file and sets per-container
 * options and the text strings. It then writes the chunks and returns the first error text, or an
 * empty string. When the source is exactly 16-bit and the target is PCM_16, chunks go through as
 * shorts. The float loop then writes whatever frames.next still yields.
 */
#include "audioeditor/formats/SndfileWriter.h"

#include <QFile>

#include <sndfile.h>

#include <algorithm>

namespace audioeditor::formats {

namespace {

// Only non-empty, trimmed values are written, as UTF-8. Composer and URL have no string id here
// and are not written.
void setStrings(SNDFILE* file, const FileInfo& info)
{
    const auto set = [file](int id, const QString& value) {
        if (!value.trimmed().isEmpty())
            sf_set_string(file, id, value.trimmed().toUtf8().constData());
    };
    set(SF_STR_TITLE, info.Title);
    set(SF_STR_ARTIST, info.Artist);
    set(SF_STR_ALBUM, info.Album);
    set(SF_STR_GENRE, GenreName(info.Genre));
    set(SF_STR_COPYRIGHT, info.Copyright);
    set(SF_STR_DATE, info.Year > 0 ? QString::number(info.Year) : QString());
    set(SF_STR_TRACKNUMBER, info.Track > 0 ? QString::number(info.Track) : QString());
    set(SF_STR_SOFTWARE, info.EncodedBy);
    set(SF_STR_COMMENT, info.Comment);
}

} // namespace

QString writeWithSndfile(DocumentFrames& frames, const QString& path, int sfFormat, const FileInfo& info,
                         double vorbisQuality, const std::function<void(int)>& progress)
{
    SF_INFO sfinfo{};
    sfinfo.samplerate = frames.sampleRate();
    sfinfo.channels = frames.channels();
    sfinfo.format = sfFormat;
    // Rejects combinations such as a channel count or rate the container or encoding cannot store,
    // before any file is created.
    if (!sf_format_check(&sfinfo))
        return QStringLiteral("This format cannot hold %1 channels at %2 Hz.").arg(sfinfo.channels).arg(sfinfo.samplerate);
    SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &sfinfo);
    if (!file)
        return QStringLiteral("%1 cannot be written: %2").arg(path, QString::fromUtf8(sf_strerror(nullptr)));
    // The container type alone, without encoding or endianness bits.
    const int container = sfFormat & SF_FORMAT_TYPEMASK;
    if (container == SF_FORMAT_RF64) {
        // Written as a plain RIFF WAV unless it outgrows 4 GB, where RIFF's sizes would wrap.
        sf_command(file, SFC_RF64_AUTO_DOWNGRADE, nullptr, SF_TRUE);
    }
    if (container == SF_FORMAT_OGG) {
        // libsndfile hands 0..1 to libvorbis as its quality.
        double level = std::clamp(vorbisQuality, 0.0, 1.0);
        sf_command(file, SFC_SET_VBR_ENCODING_QUALITY, &level, sizeof level);
    }
    // Float to integer with clipping, never wrapping around.
    sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    // A raw file has nowhere to keep strings.
    if (container != SF_FORMAT_RAW)
        setStrings(file, info);

    QString error;
    std::vector<float> chunk;
    std::vector<std::int16_t> chunk16;
    try {
        // 16-bit audio into 16-bit samples: copied as it is.
        if (frames.int16Exact() && (sfFormat & SF_FORMAT_SUBMASK) == SF_FORMAT_PCM_16) {
            while (frames.nextInt16(chunk16)) {
                // Chunks count samples, not frames: 4096 shorts of stereo are 2048 frames.
                const sf_count_t n = sf_count_t(chunk16.size()) / frames.channels();
                // Any short count is an error here. The float loop below only fails when fewer
                // frames than asked are written.
                if (sf_writef_short(file, chunk16.data(), n) != n) {
                    error = QStringLiteral("%1 could not be written completely: %2").arg(path, QString::fromUtf8(sf_strerror(file)));
                    break;
                }
                if (progress)
                    progress(frames.percent());
            }
        }
        while (error.isEmpty() && frames.next(chunk)) {
            const sf_count_t n = sf_count_t(chunk.size()) / frames.channels();
            // libsndfile's VOX writer packs two samples a byte and counts an odd chunk one up.
            if (sf_writef_float(file, chunk.data(), n) < n) {
                error = QStringLiteral("%1 could not be written completely: %2").arg(path, QString::fromUtf8(sf_strerror(file)));
                break;
            }
            if (progress)
                progress(frames.percent());
        }
    } catch (const std::exception& e) {
        error = QString::fromStdString(e.what());
    }
    // Pushes buffered data out before close; a close failure is reported only when no earlier
    // error is.
    sf_write_sync(file);
    if (sf_close(file) != 0 && error.isEmpty())
        error = QStringLiteral("%1 could not be completed.").arg(path);
    return error;
}

} // namespace audioeditor::formats
