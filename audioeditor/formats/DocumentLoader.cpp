/*
 * Decodes a reader's whole stream chunk by chunk into a DocumentBuilder. Sources that keepsInt16
 * accepts become Int16 blocks and all others become float. When the target asks for another rate
 * or channel count, the finished state is read back through DocumentFrames and rebuilt as a float
 * state in the new format. A read error after some frames, or a shortfall against the largest
 * declared length, yields a warning alongside the state. No readable frames, cancellation, or an
 * exception from the builder or store yields an error and no state.
 */
#include "audioeditor/formats/DocumentLoader.h"

#include "audioeditor/document/DocumentBuilder.h"
#include "audioeditor/formats/DocumentFrames.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace audioeditor::formats {

namespace {

// Frames per read call. Buffers hold this many frames times the channel count, e.g. 16384 × 2 =
// 32768 samples for stereo.
constexpr std::int64_t kChunkFrames = 16384;

// Accepts only MPEG, or integer PCM of 1 to 16 bits, so 8-bit PCM is also kept as Int16. A
// bitsPerSample of 0 (unknown) falls through to float.
bool keepsInt16(const decoders::AudioReader& reader)
{
    // The MPEG reader has libmpg123 decode to 16 bits (its float reads are those samples
    // converted), so its audio is 16-bit exactly, as is PCM of up to 16 bits.
    if (reader.kind() == decoders::ReaderKind::Mpeg)
        return true;
    const decoders::StoredFormat& stored = reader.storedFormat();
    return reader.kind() == decoders::ReaderKind::Pcm && !stored.floatSamples && stored.bitsPerSample > 0
        && stored.bitsPerSample <= 16;
}

// With a shortfall, both lengths are given in seconds to three decimals: got 44100 and expected
// 88200 at 44100 Hz reads "1.000 of 2.000 seconds". Otherwise (a read error with no shortfall)
// only the point where reading broke is named.
QString cutShortText(std::int64_t got, std::int64_t expected, unsigned rate)
{
    const auto seconds = [rate](std::int64_t frames) { return QString::number(double(frames) / rate, 'f', 3); };
    if (expected > got)
        return QStringLiteral("The file is cut short: %1 of %2 seconds could be read.").arg(seconds(got), seconds(expected));
    return QStringLiteral("The file is damaged after %1 seconds; the audio before that was opened.").arg(seconds(got));
}

} // namespace

LoadResult loadDocument(decoders::AudioReader& reader, const std::shared_ptr<BlockStore>& store, LoadTarget target,
                        const std::function<void(int)>& progress, const std::function<bool()>& cancelled)
{
    LoadResult result;
    const unsigned channels = reader.channels();
    const unsigned rate = reader.sampleRate();
    // A rate of 0 is refused here, which also keeps cutShortText from dividing by zero.
    if (channels == 0 || rate == 0) {
        result.error = QStringLiteral("The file has no audio channels.");
        return result;
    }
    // Conversion happens only when a target value is given and differs from the file. A target
    // equal to the file's own format keeps the direct path, and possibly Int16 blocks.
    const bool convert = (target.sampleRate > 0 && target.sampleRate != int(rate))
        || (target.channels > 0 && target.channels != int(channels));
    const bool int16 = !convert && keepsInt16(reader);
    const std::int64_t known = reader.lengthFrames();
    // The largest of the reader's length, the stored header's count and the caller's count is
    // used, so any one of them announcing more frames than were read can raise the warning. A
    // value of -1 loses to any real length.
    const std::int64_t declared = std::max({known, reader.storedFormat().declaredFrames, target.declaredFrames});

    try {
        DocumentBuilder builder(store, int(rate), int(channels), int16 ? SampleFormat::Int16 : SampleFormat::Float32);
        std::vector<std::int16_t> shorts;
        std::vector<float> floats;
        std::int64_t got = 0;
        bool broken = false;
        if (int16)
            shorts.resize(std::size_t(kChunkFrames) * channels);
        else
            floats.resize(std::size_t(kChunkFrames) * channels);
        for (;;) {
            // A negative count marks a read error and zero marks the end. Either way the loop
            // stops below.
            const std::int64_t n = int16 ? reader.read(shorts.data(), kChunkFrames) : reader.read(floats.data(), kChunkFrames);
            if (n < 0) {
                broken = true;
                break;
            }
            if (n == 0)
                break;
            if (int16)
                builder.appendInt16(shorts.data(), n);
            else
                builder.appendFloat(floats.data(), n);
            got += n;
            // Progress is reported only when the length is known. It is capped at 100 because a
            // stream may give more frames than its estimated length.
            if (progress && known > 0)
                progress(int(std::min<std::int64_t>(100, got * 100 / known)));
            // Checked after each appended chunk. Returning here leaves result.state empty, as with
            // any failure.
            if (cancelled && cancelled()) {
                result.error = QStringLiteral("Opening was stopped.");
                return result;
            }
        }
        // Nothing was read before the error. The reader's own text is used when it has one.
        if (broken && got == 0) {
            result.error = QString::fromStdString(reader.errorText());
            if (result.error.isEmpty())
                result.error = QStringLiteral("The file holds no readable audio.");
            return result;
        }
        // PCM headers state the exact length; compressed streams' durations are estimates
        // (container durations, encoder padding), so only a clear shortfall counts there.
        const std::int64_t slack = reader.kind() == decoders::ReaderKind::Pcm ? 0 : std::max<std::int64_t>(4096, declared / 100);
        if (broken || (declared > 0 && got + slack < declared))
            result.warning = cutShortText(got, declared, rate);
        DocumentState state = builder.finish();
        // A target value of 0 falls back to the file's own rate or channel count, so only the
        // requested half changes.
        if (convert) {
            // Decoded once at the file's own format, then converted with the exact length the
            // new rate gives (a decoder's length is not always known in advance).
            DocumentFrames frames(state, FrameRange{0, state.length()}, target.sampleRate > 0 ? target.sampleRate : int(rate),
                                  target.channels > 0 ? target.channels : int(channels));
            DocumentBuilder convertedBuilder(store, frames.sampleRate(), frames.channels(), SampleFormat::Float32);
            std::vector<float> chunk;
            while (frames.next(chunk))
                convertedBuilder.appendFloat(chunk.data(), std::int64_t(chunk.size()) / frames.channels());
            state = convertedBuilder.finish();
        }
        result.state = std::move(state);
    } catch (const std::exception& e) {
        result.error = QString::fromStdString(e.what());
        // Cleared so that no error is ever paired with a state.
        result.state.reset();
    }
    return result;
}

} // namespace audioeditor::formats
