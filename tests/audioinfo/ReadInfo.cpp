/*
 * Gives the tests one Info view of the four readers, picked by the upper-cased text after the
 * path's last dot. WAV fills only validity, rate, channels and duration. MP3 and OGG go through
 * tagged, which also copies bit rate and texts. Any other extension, or none, is read as WMA.
 */
#include "ReadInfo.h"

#include "audioinfo/TMPEGaudio.h"
#include "audioinfo/TOggVorbis.h"
#include "audioinfo/TWAVfile.h"
#include "audioinfo/TWMAfile.h"

namespace infotest {

namespace {

// Works for any reader with these accessors. Validity comes from valid() after the read, not from
// ReadFromFile's return value.
template <typename Reader>
Info tagged(const Reader& reader)
{
    Info info;
    info.valid = reader.valid();
    info.sampleRate = reader.sampleRate();
    info.channels = reader.channels();
    info.bitRate = reader.bitRate();
    info.duration = reader.duration();
    info.title = reader.title();
    info.artist = reader.artist();
    info.album = reader.album();
    info.year = reader.year();
    info.genre = reader.genre();
    info.comment = reader.comment();
    info.track = reader.track();
    return info;
}

} // namespace

Info readInfo(const QString& path)
{
    // section(-1) takes the text after the last dot; a name without a dot yields the whole path,
    // which then falls through to WMA.
    const QString extension = path.section(u'.', -1).toUpper();
    if (extension == u"WAV") {
        TWAVfile wav;
        Info info;
        // WAV has no bit rate or texts here, so those fields keep their defaults (0 and empty).
        info.valid = wav.ReadFromFile(path);
        info.sampleRate = wav.sampleRate();
        info.channels = wav.channels();
        info.duration = wav.duration();
        return info;
    }
    if (extension == u"MP3") {
        TMPEGaudio mpeg;
        mpeg.ReadFromFile(path);
        return tagged(mpeg);
    }
    if (extension == u"OGG") {
        TOggVorbis ogg;
        ogg.ReadFromFile(path);
        return tagged(ogg);
    }
    // Every extension not matched above, ".wma" included, lands here.
    TWMAfile wma;
    wma.ReadFromFile(path);
    return tagged(wma);
}

} // namespace infotest
