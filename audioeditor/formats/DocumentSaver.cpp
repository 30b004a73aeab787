/*
 * Writes a document, or its selection, through an AtomicTarget. The extension, lower-cased,
 * selects the encoder and the output rate and channel count. A DocumentFrames reader converts the
 * range to that format, and the writer fills the target's temporary file. Only when the writer,
 * and for WAV the cue points, report no error is the target committed over the path. Any error
 * also clears the description, so a result carries either a description and rate or a reason.
 */
#include "audioeditor/formats/DocumentSaver.h"

#include "audioeditor/formats/AtomicTarget.h"
#include "audioeditor/formats/DocumentFrames.h"
#include "audioeditor/formats/FfmpegWriter.h"
#include "audioeditor/formats/FormatDescription.h"
#include "audioeditor/formats/Mp3Writer.h"
#include "audioeditor/formats/SndfileWriter.h"
#include "audioeditor/formats/WavCuePoints.h"
#include "audioeditor/formats/WmaProfiles.h"

#include <QFileInfo>

#include <sndfile.h>

namespace audioeditor::formats {

namespace {

constexpr int kLowestWmaKbps = 24;

// True only when every block of every channel is stored as Int16. A document without blocks also
// counts as 16-bit.
bool isInt16(const DocumentState& state)
{
    for (const Sequence& channel : state.channels)
        for (const BlockPtr& block : channel.blocks())
            if (block->format() != SampleFormat::Int16)
                return false;
    return true;
}

// Returns the lowest quality step whose nominal rate reaches the request. For example, 128 gives
// index 4 (0.4) and 100 gives index 3 (0.3). Anything above 500 gives 1.0, and 0 or less gives
// 0.4.
double vorbisQualityFor(int kbps)
{
    // libvorbis' nominal rates for stereo 44.1 kHz at quality 0 to 1.
    static constexpr int kNominal[] = {64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 500};
    if (kbps <= 0)
        return 0.4;
    for (int q = 0; q < 11; ++q)
        if (kbps <= kNominal[q])
            return q / 10.0;
    return 1.0;
}

QString pcmText(int bits)
{
    // 32 bits is named as float because the WAV branch writes 32-bit samples as SF_FORMAT_FLOAT.
    return bits == 32 ? QStringLiteral("IEEE float 32 bit") : QStringLiteral("PCM %1 bit").arg(bits);
}

QString layout(int rate, int channels)
{
    return QStringLiteral(", %1 Hz, ").arg(rate) + channelsText(channels);
}

} // namespace

SaveResult saveDocument(const DocumentState& state, bool selectionOnly, const QString& path, const FileFormat& format,
                        const FileInfo& info, const std::function<void(int)>& progress)
{
    SaveResult result;
    if (state.channelCount() == 0) {
        result.error = QStringLiteral("There is no document to save.");
        return result;
    }
    // The selection is used only when it is both asked for and present; otherwise the whole
    // document is saved.
    const FrameRange range = selectionOnly && state.hasSelection() ? FrameRange{state.selStart, state.selEnd}
                                                                    : FrameRange{0, state.length()};
    const QString ext = QFileInfo(path).suffix().toLower();
    // Opened before any encoding, so a path that cannot be created fails before work is done. The
    // writers only ever see the temporary path.
    AtomicTarget target(path);
    if (!target.open()) {
        result.error = target.error();
        return result;
    }
    const QString temp = target.temporaryPath();
    const int rate = state.sampleRate;
    const int channels = state.channelCount();

    if (ext == u"mp3") {
        const Mp3Settings& mp3 = format.mp3();
        // The frames are converted to the rate and channel count set by SetMp3Format.
        DocumentFrames frames(state, range, mp3.sampleRate, mp3.channels);
        result.error = writeMp3(frames, temp, mp3, info, progress);
        result.description = QStringLiteral("MPEG Layer 3, %1 Hz, %2 kbps, ").arg(mp3.sampleRate).arg(mp3.kbps)
            + channelsText(mp3.channels);
        result.sampleRate = mp3.sampleRate;
    } else if (ext == u"mp2" || ext == u"mpeg") {
        // MPEG-1 Layer II takes 32, 44.1 and 48 kHz and at most two channels.
        const int outRate = rate == 32000 || rate == 48000 ? rate : 44100;
        const int outChannels = std::min(channels, 2);
        DocumentFrames frames(state, range, outRate, outChannels);
        result.error = writeWithFfmpeg(frames, temp, "mp2", "mp2", 192, info, progress);
        result.description = QStringLiteral("MPEG Layer 2, %1 Hz, 192 kbps, ").arg(outRate) + channelsText(outChannels);
        result.sampleRate = outRate;
    } else if (ext == u"wma") {
        WmaProfile profile;
        wmaProfile(format.wmaProfile(), profile);
        // No WMA encoder takes 44,000 Hz (one profile names it): 44,100 is the rate meant.
        const int outRate = profile.sampleRate == 44000 ? 44100 : profile.sampleRate;
        // FFmpeg's WMA encoder writes 24 kbps at the least: the lower profiles get that.
        const int kbps = std::max(profile.kbps, kLowestWmaKbps);
        DocumentFrames frames(state, range, outRate, profile.channels);
        result.error = writeWithFfmpeg(frames, temp, "wmav2", "asf", kbps, info, progress);
        result.description = QStringLiteral("Windows Media Audio, %1 Hz, %2 kbps, ").arg(outRate).arg(kbps)
            + channelsText(profile.channels);
        result.sampleRate = outRate;
    } else if (ext == u"ogg") {
        const OggSettings& ogg = format.ogg();
        DocumentFrames frames(state, range, ogg.sampleRate, ogg.channels);
        // The Ogg bit rate becomes a Vorbis quality through vorbisQualityFor.
        result.error = writeWithSndfile(frames, temp, SF_FORMAT_OGG | SF_FORMAT_VORBIS, info,
                                        vorbisQualityFor(ogg.kbps), progress);
        result.description = QStringLiteral("Ogg Vorbis") + layout(ogg.sampleRate, ogg.channels);
        result.sampleRate = ogg.sampleRate;
    } else if (ext == u"g721" || ext == u"g723" || ext == u"g726") {
        // libsndfile writes G.72x mono, inside AU; the codecs are made for 8 kHz telephony.
        const bool g723 = ext == u"g723";
        DocumentFrames frames(state, range, 8000, 1);
        result.error = writeWithSndfile(frames, temp, SF_FORMAT_AU | (g723 ? SF_FORMAT_G723_24 : SF_FORMAT_G721_32),
                                        info, 0.4, progress);
        result.description = (g723 ? QStringLiteral("G.723 ADPCM 24 kbps in AU") : QStringLiteral("G.721 ADPCM 32 kbps in AU"))
            + layout(8000, 1);
        result.sampleRate = 8000;
    } else if (ext == u"vox") {
        // VOX is always mono, at the rate from SetVoxRate.
        DocumentFrames frames(state, range, format.voxRate(), 1);
        result.error = writeWithSndfile(frames, temp, SF_FORMAT_RAW | SF_FORMAT_VOX_ADPCM, info, 0.4, progress);
        result.description = QStringLiteral("Dialogic VOX ADPCM") + layout(format.voxRate(), 1);
        result.sampleRate = format.voxRate();
    } else if (ext == u"raw" || ext == u"pcm") {
        const RawSettings& raw = format.raw();
        // Any compression other than A-law or mu-law is written as little-endian 16-bit PCM.
        const int encoding = raw.compression == RawCompression::ALaw   ? SF_FORMAT_ALAW
                             : raw.compression == RawCompression::MuLaw ? SF_FORMAT_ULAW
                                                                        : SF_FORMAT_PCM_16;
        DocumentFrames frames(state, range, raw.sampleRate, raw.channels);
        result.error = writeWithSndfile(frames, temp, SF_FORMAT_RAW | SF_ENDIAN_LITTLE | encoding, info, 0.4, progress);
        result.description = (raw.compression == RawCompression::ALaw   ? QStringLiteral("Raw A-law 8 bit")
                              : raw.compression == RawCompression::MuLaw ? QStringLiteral("Raw mu-law 8 bit")
                                                                         : QStringLiteral("Raw PCM 16 bit"))
            + layout(raw.sampleRate, raw.channels);
        result.sampleRate = raw.sampleRate;
    } else if (ext == u"aif" || ext == u"aiff" || ext == u"aifc" || ext == u"au" || ext == u"snd" || ext == u"flac") {
        // These containers keep the document's rate and channels: DocumentFrames gets no output
        // format, and the samples are always 16-bit.
        const int container = ext == u"flac" ? SF_FORMAT_FLAC : (ext == u"au" || ext == u"snd") ? SF_FORMAT_AU : SF_FORMAT_AIFF;
        DocumentFrames frames(state, range);
        result.error = writeWithSndfile(frames, temp, container | SF_FORMAT_PCM_16, info, 0.4, progress);
        result.description = pcmText(16) + layout(rate, channels);
        result.sampleRate = rate;
    } else {
        const WaveSettings& wave = format.wave();
        // An explicit bit depth wins. Otherwise all-Int16 documents stay 16-bit and any float
        // block makes the file 32-bit float; for example, a document decoded from a 24-bit file is
        // saved as 32-bit float.
        const int bits = wave.bits ? wave.bits : (isInt16(state) ? 16 : 32);
        // Anything other than 8, 16 or 24 is written as float. ChooseWaveFormat leaves only 32 for
        // that case.
        const int encoding = bits == 8 ? SF_FORMAT_PCM_U8 : bits == 16 ? SF_FORMAT_PCM_16 : bits == 24 ? SF_FORMAT_PCM_24 : SF_FORMAT_FLOAT;
        DocumentFrames frames(state, range, wave.sampleRate, wave.channels);
        // RF64 that becomes a plain RIFF WAV when it ends below 4 GB (SndfileWriter asks for it).
        result.error = writeWithSndfile(frames, temp, SF_FORMAT_RF64 | encoding, info, 0.4, progress);
        // Cue points are added only after a successful write, into the temporary file. Marker
        // positions are converted at the output rate. A failure there is reported through
        // result.error, which stops the commit below.
        if (result.error.isEmpty())
            appendCuePoints(temp, markersForSave(state, range, frames.sampleRate()), result.error);
        // The rate and channel count are taken from the frames, not the settings, because a
        // setting of 0 stands for the document's own value.
        result.description = pcmText(bits) + layout(frames.sampleRate(), frames.channels());
        result.sampleRate = frames.sampleRate();
    }
    // The commit is attempted only when everything before it succeeded, and a failed commit
    // becomes the error.
    if (result.error.isEmpty() && !target.commit())
        result.error = target.error();
    if (!result.error.isEmpty())
        result.description.clear();
    return result;
}

} // namespace audioeditor::formats
