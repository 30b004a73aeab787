/*
 * Writes a CD-style audio image: a raw .bin of 16-bit little-endian stereo at 44100 samples a
 * second, plus a cue sheet with one INDEX 01 per track. Both public writers hand writeImage a
 * filler that produces a span of frames for one track; writeImage checks the track list, asks for
 * at most one second at a time, and renames both files into place only at the end. The test
 * patterns are pure functions of track and sample number, so expectedTrackAudio and
 * expectedTrackBytes can recompute any span a reader should get back; the demo image uses DemoTune
 * and has no such counterpart.
 */
#include "tools/CdImageWriter.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <numbers>

namespace cdimage {
namespace {

// 588 samples a frame at 75 frames a second gives 44100 samples a second; each sample is a 16-bit
// left and right pair, so a frame is 2352 bytes.
constexpr std::uint32_t SAMPLES_PER_FRAME = 588;
constexpr std::uint32_t FRAME_BYTES = SAMPLES_PER_FRAME * 4;
constexpr std::uint32_t FRAMES_PER_SECOND = 75;
constexpr std::uint32_t SAMPLE_RATE = 44100;
constexpr std::size_t MAX_TRACKS = 99;
// The filler is asked for at most 75 frames (one second, 176400 bytes) per call, so the buffer
// never holds a whole track.
constexpr std::uint32_t WRITE_CHUNK_FRAMES = 75;

// One stereo sample pair of the test patterns; integer arithmetic only, so every build and
// machine produces the same bytes.
void patternSample(int track, std::uint64_t n, Pattern pattern, std::int16_t& left, std::int16_t& right)
{
    switch (pattern) {
    case Pattern::Tone: {
        const std::uint64_t hertz = 220 + 55 * std::uint64_t(track);
        // step is the frequency as a 32-bit phase increment per sample; truncating n * step to 32
        // bits wraps the phase once a period. For track 0, 220 Hz gives step 21426141.
        const std::uint32_t step = std::uint32_t((hertz << 32) / SAMPLE_RATE);
        const std::uint32_t phase = std::uint32_t(n * step) >> 16;  // 0..65535 over one period
        // Rises from -32768 to 32766 over the first half period and falls back over the second; at
        // n = 0 the phase is 0, so left is -32768 / 4 = -8192.
        const std::int32_t triangle = phase < 32768 ? std::int32_t(phase) * 2 - 32768
                                                    : 32767 - (std::int32_t(phase) - 32768) * 2;
        left = std::int16_t(triangle / 4);
        // A 16-bit counter offset per track, wrapping every 65536 samples.
        right = std::int16_t(std::uint16_t(std::uint64_t(track) * 4099 + n));
        return;
    }
    case Pattern::Counter: {
        // Low 16 bits go left, high 16 right, so the track shows in the right channel's top byte:
        // track 2, n = 70000 gives 0x02011170, left 4464, right 513.
        const std::uint32_t value = std::uint32_t(n + (std::uint64_t(track) << 24));
        left = std::int16_t(std::uint16_t(value));
        right = std::int16_t(std::uint16_t(value >> 16));
        return;
    }
    case Pattern::Silence:
        left = right = 0;
        return;
    }
}

// Little-endian, left before right, the layout of the .bin.
void putSample(std::uint8_t* out, std::int16_t left, std::int16_t right)
{
    const auto l = std::uint16_t(left);
    const auto r = std::uint16_t(right);
    out[0] = std::uint8_t(l);
    out[1] = std::uint8_t(l >> 8);
    out[2] = std::uint8_t(r);
    out[3] = std::uint8_t(r >> 8);
}

using FrameFiller = std::function<void(int track, std::uint32_t frameOffset, std::uint32_t frames, std::uint8_t* out)>;

// A little tune per track: a pentatonic melody over a bass line, plucked-string envelopes.
class DemoTune {
public:
    explicit DemoTune(int track)
    {
        static constexpr int SCALE[] = {0, 2, 4, 7, 9, 12, 14, 16};
        // The 64 melody steps are picked from SCALE by a linear congruential generator seeded from
        // the track, so each track always gets the same notes.
        std::uint32_t seed = 0x9E3779B9u * std::uint32_t(track + 1);
        for (int i = 0; i < 64; ++i) {
            seed = seed * 1664525u + 1013904223u;
            melody_.push_back(SCALE[(seed >> 24) % 8]);
        }
        // Keys move by five semitones per track: tracks 0, 1, 2 and 3 start on notes 48, 53, 58
        // and 51.
        root_ = 48 + (track * 5) % 12;  // each track in its own key
        // Tempo cycles through 90, 105, 120 and 135 beats a minute; at 90 a note lasts 44100 * 60
        // / 90 / 2 = 14700 samples.
        noteSamples_ = SAMPLE_RATE * 60 / (90 + 15 * std::uint32_t(track % 4)) / 2;  // eighth notes
    }

    void sample(std::uint64_t n, std::int16_t& left, std::int16_t& right) const
    {
        // note picks the melody step, wrapping after 64; t restarts at 0 with each note, so every
        // note gets its own attack and release.
        const std::uint64_t note = n / noteSamples_;
        const double t = double(n % noteSamples_) / SAMPLE_RATE;
        const double noteLength = double(noteSamples_) / SAMPLE_RATE;
        const double lead = voice(midiHertz(root_ + 12 + melody_[note % melody_.size()]), t, noteLength, 3.0);
        // The bass changes every bar of eight notes and rings for the whole bar.
        static constexpr int BASS[] = {0, 5, 7, 3};
        const std::uint64_t bar = note / 8;
        const double tb = double(n % (std::uint64_t(noteSamples_) * 8)) / SAMPLE_RATE;
        const double bass = voice(midiHertz(root_ - 12 + BASS[bar % 4]), tb, 8 * noteLength, 0.8);
        // Each voice stays within ±1.47 (1 + 0.35 + 0.12), so both mixes stay within about ±0.77
        // before scaling.
        left = clip(0.30 * lead + 0.22 * bass);
        right = clip(0.18 * lead + 0.32 * bass);
    }

private:
    static double midiHertz(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

    // A plucked note `t` seconds into its `length`: quick attack, decay, and a short release so
    // the next note does not click.
    static double voice(double hertz, double t, double length, double decay)
    {
        const double w = 2 * std::numbers::pi * hertz * t;
        const double attack = std::fmin(1.0, t / 0.005);
        // Falls to 0 as t reaches length, so each note ends near silence before the next begins.
        const double release = std::fmin(1.0, (length - t) / 0.015);
        return attack * release * std::exp(-decay * t)
               * (std::sin(w) + 0.35 * std::sin(2 * w) + 0.12 * std::sin(3 * w));
    }

    static std::int16_t clip(double value)
    {
        const double scaled = value * 32767.0;
        // Clamped to the int16 range, then rounded to nearest.
        return std::int16_t(std::lround(std::fmax(-32768.0, std::fmin(32767.0, scaled))));
    }

    std::vector<int> melody_;
    int root_;
    std::uint32_t noteSamples_;
};

bool fail(std::string* error, const std::string& message)
{
    if (error)
        *error = message;
    return false;
}

std::string fileNameOf(const std::string& path)
{
    return std::filesystem::path(path).filename().string();
}

// Writes the .bin and the cue sheet under temporary names and renames them into place only
// when both are complete.
bool writeImage(const std::string& cuePath, const std::vector<std::uint32_t>& trackFrames,
                const FrameFiller& fill, std::string* error)
{
    if (trackFrames.empty() || trackFrames.size() > MAX_TRACKS)
        return fail(error, "an audio CD holds 1 to 99 tracks");
    std::uint64_t total = 0;
    for (std::uint32_t frames : trackFrames)
        total += frames;
    if (total == 0)
        return fail(error, "the disc would hold no audio");
    // 100 minutes is 450000 frames; the sum is kept in 64 bits so many long tracks cannot wrap it.
    if (total > 100 * 60 * FRAMES_PER_SECOND)
        return fail(error, "the disc would be longer than 100 minutes");

    const std::filesystem::path cue(cuePath);
    if (cue.filename().empty())
        return fail(error, "no file name for the cue sheet: " + cuePath);
    std::filesystem::path bin = cue;
    // disc.cue gives disc.bin beside it; a cue path already ending in .bin would make both files
    // one.
    bin.replace_extension(".bin");
    if (bin == cue)
        return fail(error, "the cue sheet must not end in .bin");
    std::error_code ec;
    if (cue.has_parent_path())
        std::filesystem::create_directories(cue.parent_path(), ec);
    const std::string binPart = bin.string() + ".part";
    const std::string cuePart = cue.string() + ".part";
    const auto cleanUp = [&] {
        std::remove(binPart.c_str());
        std::remove(cuePart.c_str());
    };

    std::FILE* out = std::fopen(binPart.c_str(), "wb");
    if (!out)
        return fail(error, "cannot write " + binPart);
    std::vector<std::uint8_t> chunk(std::size_t(WRITE_CHUNK_FRAMES) * FRAME_BYTES);
    bool ok = true;
    for (std::size_t t = 0; ok && t < trackFrames.size(); ++t) {
        // The last chunk of a track may be short: 100 frames go as 75, then 25.
        for (std::uint32_t done = 0; ok && done < trackFrames[t]; done += WRITE_CHUNK_FRAMES) {
            const std::uint32_t frames = std::min(WRITE_CHUNK_FRAMES, trackFrames[t] - done);
            fill(int(t), done, frames, chunk.data());
            ok = std::fwrite(chunk.data(), FRAME_BYTES, frames, out) == frames;
        }
    }
    // fclose runs even after a failed write, and its own failure counts too.
    ok = std::fclose(out) == 0 && ok;

    // The FILE line names the .bin without a folder, so the sheet refers to the .bin beside it;
    // lines end in CRLF.
    std::string sheet = "REM Orvane test disc\r\nFILE \"" + fileNameOf(bin.string()) + "\" BINARY\r\n";
    std::uint32_t start = 0;
    for (std::size_t t = 0; t < trackFrames.size(); ++t) {
        char line[64];
        // Each INDEX 01 is the sum of all earlier tracks' frames: 0, 1050, 2700 and so on for the
        // demo disc.
        std::snprintf(line, sizeof line, "  TRACK %02d AUDIO\r\n    INDEX 01 ", int(t + 1));
        sheet += line + cueTime(start) + "\r\n";
        start += trackFrames[t];
    }
    if (ok) {
        std::FILE* cueOut = std::fopen(cuePart.c_str(), "wb");
        ok = cueOut && std::fwrite(sheet.data(), 1, sheet.size(), cueOut) == sheet.size();
        ok = cueOut && std::fclose(cueOut) == 0 && ok;
    }
    if (ok) {
        // The .bin is renamed first, so the cue sheet never takes its final name while its .bin
        // still has the .part name.
        std::filesystem::rename(binPart, bin, ec);
        ok = !ec;
        if (ok)
            std::filesystem::rename(cuePart, cue, ec);
        ok = ok && !ec;
    }
    if (!ok) {
        cleanUp();
        return fail(error, "cannot write the image " + cuePath + " (disk full or no permission?)");
    }
    return true;
}

}  // namespace

std::vector<std::int16_t> expectedTrackAudio(int trackIndex, std::uint32_t frameOffset,
                                             std::uint32_t frameCount, Pattern pattern)
{
    std::vector<std::int16_t> samples(std::size_t(frameCount) * SAMPLES_PER_FRAME * 2);
    // Pair i is sample frameOffset * 588 + i of the track, the numbering the writer uses, so any
    // span can be checked on its own.
    const std::uint64_t first = std::uint64_t(frameOffset) * SAMPLES_PER_FRAME;
    for (std::size_t i = 0; i < samples.size() / 2; ++i)
        patternSample(trackIndex, first + i, pattern, samples[2 * i], samples[2 * i + 1]);
    return samples;
}

std::vector<std::uint8_t> expectedTrackBytes(int trackIndex, std::uint32_t frameOffset,
                                             std::uint32_t frameCount, Pattern pattern)
{
    // The bytes the .bin holds for that span, counted from the track's start rather than the
    // disc's.
    std::vector<std::uint8_t> bytes(std::size_t(frameCount) * FRAME_BYTES);
    const std::vector<std::int16_t> samples = expectedTrackAudio(trackIndex, frameOffset, frameCount, pattern);
    for (std::size_t i = 0; i < samples.size() / 2; ++i)
        putSample(&bytes[4 * i], samples[2 * i], samples[2 * i + 1]);
    return bytes;
}

bool writeCueBinImage(const std::string& cuePath, const std::vector<std::uint32_t>& trackFrames,
                      Pattern pattern, std::string* error)
{
    return writeImage(
        cuePath, trackFrames,
        [pattern](int track, std::uint32_t offset, std::uint32_t frames, std::uint8_t* out) {
            // Sample numbers count from the track's start, so consecutive chunks continue the
            // pattern without a seam.
            const std::uint64_t first = std::uint64_t(offset) * SAMPLES_PER_FRAME;
            for (std::uint32_t i = 0; i < frames * SAMPLES_PER_FRAME; ++i) {
                std::int16_t left = 0, right = 0;
                patternSample(track, first + i, pattern, left, right);
                putSample(out + 4 * std::size_t(i), left, right);
            }
        },
        error);
}

bool writeDemoImage(const std::string& cuePath, std::string* error)
{
    static constexpr std::uint32_t SECONDS[] = {14, 22, 11, 30, 18};
    std::vector<std::uint32_t> frames;
    std::vector<DemoTune> tunes;
    for (std::size_t t = 0; t < std::size(SECONDS); ++t) {
        // 14 seconds become 1050 frames; the five tracks last 95 seconds in all.
        frames.push_back(SECONDS[t] * FRAMES_PER_SECOND);
        tunes.emplace_back(int(t));
    }
    return writeImage(
        cuePath, frames,
        [&tunes](int track, std::uint32_t offset, std::uint32_t count, std::uint8_t* out) {
            const std::uint64_t first = std::uint64_t(offset) * SAMPLES_PER_FRAME;
            for (std::uint32_t i = 0; i < count * SAMPLES_PER_FRAME; ++i) {
                std::int16_t left = 0, right = 0;
                tunes[std::size_t(track)].sample(first + i, left, right);
                putSample(out + 4 * std::size_t(i), left, right);
            }
        },
        error);
}

std::string cueTime(std::uint32_t frames)
{
    char text[32];
    // Minutes, seconds, frames: 4537 frames prints as 01:00:37.
    std::snprintf(text, sizeof text, "%02u:%02u:%02u", frames / (60 * FRAMES_PER_SECOND),
                  frames / FRAMES_PER_SECOND % 60, frames % FRAMES_PER_SECOND);
    return text;
}

}  // namespace cdimage
