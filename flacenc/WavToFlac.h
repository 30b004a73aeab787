#pragma once

// encodeWavToFlac: a whole WAV (any PCM layout decoders::SndfileReader takes, delivered as
// 16-bit samples) into a FLAC file, in one call on the calling thread, block by block, with
// libFLAC. Every frame is verified: decoded again and compared with the input, as libFLAC's
// verify mode does, by a second thread the call runs beside the encoder (StreamVerifier.h); a
// file that does not decode to its input fails. The file gets a seek table (a point every ten
// seconds), the settings' texts as Vorbis comments, as the Ogg files carry them, and the front
// cover as a PICTURE block.
//
// - Finished: the FLAC file is complete. Stopped: the stop request ended it; the output is
//   gone. Refused / Failed: `message` says why; the output is gone.
// - The WAV file is never touched. Any thread may call it; one call touches only its files.
//
//   flacenc::FlacSettings settings;
//   settings.title = u"Song"_s;
//   flacenc::FlacCallbacks cb;
//   cb.stopRequested = [&] { return stop.load(); };
//   auto result = flacenc::encodeWavToFlac(wav, flac, settings, cb);

#include <QByteArray>
#include <QString>

#include <functional>
#include <utility>
#include <vector>

namespace flacenc {

// A picture for the file's PICTURE metadata block, written as the front cover (type 3).
struct FlacPicture {
    QByteArray mimeType;  // "image/jpeg", "image/png"
    QByteArray data;      // the image file's bytes
    unsigned width = 0, height = 0, depth = 0;

    bool isNull() const { return data.isEmpty(); }
};

struct FlacSettings {
    // libFLAC's compression level, 0 (fastest) to 8 (smallest); `flac -5` is the default.
    int compressionLevel = 5;
    // Vorbis comments; empty texts and zero numbers are left out.
    QString title, artist, album, genre, date;
    int trackNumber = 0;
    int trackTotal = 0;
    // Further comments, written after those above in this order (MUSICBRAINZ_ALBUMID, ...).
    std::vector<std::pair<QByteArray, QString>> extraComments;
    // The front cover; none when null.
    FlacPicture frontCover;
};

struct FlacCallbacks {
    // Before each block, when the percentage of the input consumed has changed.
    std::function<void(int percent)> progress;
    // Asked before each block.
    std::function<bool()> stopRequested;
};

struct FlacResult {
    // Refused: the conversion could not start (input unreadable, output not creatable, settings
    // the encoder refused); Failed: it failed on the way (a write error, a verify mismatch).
    enum class Outcome { Finished, Stopped, Refused, Failed };
    Outcome outcome = Outcome::Finished;
    QString message;
};

// The compression level a settings value gives: clamped to 0..8.
int clampedCompressionLevel(int level);

FlacResult encodeWavToFlac(const QString& wavPath, const QString& flacPath, const FlacSettings& settings,
                           const FlacCallbacks& callbacks = {});

} // namespace flacenc
