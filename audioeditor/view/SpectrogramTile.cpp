/*
 * Renders one spectrogram tile into an RGB32 image. For each column, compute() picks the column's
 * centre frame and gets that window's samples. It reads them from one shared span or separately,
 * via readPadded. Spectrum turns each window into per-bin dB, and each row is shaded by the
 * loudest bin in its band. The only state shared between threads is the planner lock that Spectrum
 * takes when it makes or destroys a plan.
 */
#include "audioeditor/view/SpectrogramTile.h"

#include "audioeditor/view/ViewStyle.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <vector>

namespace audioeditor {

namespace {

// FFTW's planner is not thread-safe; execution with a made plan is.
std::mutex& plannerLock()
{
    // A function-local static, so every Spectrum on every thread shares this one lock.
    static std::mutex lock;
    return lock;
}

// Frees buffers that came from fftwf_malloc, which must not be released with delete.
struct FftwFree {
    void operator()(void* p) const { fftwf_free(p); }
};

// Owns one real-to-complex plan bound to its own input and output buffers, so analyse() only fills
// m_in and executes. Copying is disabled because the plan points at those buffers.
class Spectrum {
public:
    static constexpr int N = SpectrogramTile::kFftSize;

    Spectrum()
        : m_in(static_cast<float*>(fftwf_malloc(sizeof(float) * N))),
          m_out(static_cast<fftwf_complex*>(fftwf_malloc(sizeof(fftwf_complex) * (N / 2 + 1)))), m_window(N)
    {
        std::lock_guard guard(plannerLock());
        // FFTW_ESTIMATE builds the plan heuristically and does not overwrite the arrays while
        // planning.
        m_plan = fftwf_plan_dft_r2c_1d(N, m_in.get(), m_out.get(), FFTW_ESTIMATE);
        for (int i = 0; i < N; ++i)
            m_window[std::size_t(i)] = float(0.5 - 0.5 * std::cos(2 * M_PI * i / N));
    }
    ~Spectrum()
    {
        std::lock_guard guard(plannerLock());
        fftwf_destroy_plan(m_plan);
    }
    Spectrum(const Spectrum&) = delete;
    Spectrum& operator=(const Spectrum&) = delete;

    // dB of each bin 0 … N/2 for the N samples at `samples`; a full-scale sine reads 0 dB.
    void analyse(const float* samples, std::vector<float>& db)
    {
        for (int i = 0; i < N; ++i)
            m_in.get()[i] = samples[i] * m_window[std::size_t(i)];
        fftwf_execute(m_plan);
        db.resize(N / 2 + 1);
        // A full-scale sine gives a peak of magnitude N/4 under a Hann window. Multiplying by 4/N
        // brings that to 1, which is 0 dB.
        const float scale = 4.0f / N; // the Hann window's coherent gain, both sides
        for (int k = 0; k <= N / 2; ++k) {
            const float re = m_out.get()[k][0], im = m_out.get()[k][1];
            // The 1e-9 keeps log10 off zero: a silent bin reads about −180 dB, well below
            // kFloorDb.
            db[std::size_t(k)] = 20.0f * std::log10(std::sqrt(re * re + im * im) * scale + 1e-9f);
        }
    }

private:
    std::unique_ptr<float, FftwFree> m_in;
    std::unique_ptr<fftwf_complex, FftwFree> m_out;
    std::vector<float> m_window;
    fftwf_plan m_plan;
};

// Samples [start, start + count) of the channel, zeros outside it.
void readPadded(const Sequence& channel, std::int64_t start, std::int64_t count, float* out)
{
    // Zeros the whole output first, then reads only the overlap with the channel. For example,
    // start −512 and count 1024 read frames 0…511 into out + 512.
    std::fill(out, out + count, 0.0f);
    const std::int64_t from = std::max<std::int64_t>(0, start), to = std::min(channel.length(), start + count);
    if (from < to)
        channel.read(from, to - from, out + (from - start));
}

} // namespace

QImage SpectrogramTile::compute(const Sequence& channel, const SpectrogramTileKey& key)
{
    // A zero or negative height still gives a one-row image.
    const int height = std::max(1, key.height);
    QImage image(kColumns, height, QImage::Format_RGB32);
    const QColor low = ViewStyle::toColor(key.low), high = ViewStyle::toColor(key.high);
    image.fill(low);
    // An empty channel gives a tile filled with the silence colour.
    if (channel.length() == 0)
        return image;

    // The 256 shades from silence to full scale.
    QRgb shades[256];
    // Blends each channel linearly: shade 0 is low and shade 255 is high.
    for (int i = 0; i < 256; ++i)
        shades[i] = qRgb(low.red() + (high.red() - low.red()) * i / 255, low.green() + (high.green() - low.green()) * i / 255,
                         low.blue() + (high.blue() - low.blue()) * i / 255);

    // Rows to bins: row r (0 at the top) takes the loudest bin of its band.
    const int bins = kFftSize / 2;
    std::vector<int> firstBin(static_cast<std::size_t>(height)), lastBin(static_cast<std::size_t>(height));
    for (int r = 0; r < height; ++r) {
        // Spreads bins 0…511 over the rows, top row highest. With height 256, row 0 takes bins
        // 510…511. When rows outnumber bins, the max keeps each band at least one bin wide.
        const int from = (height - 1 - r) * bins / height, to = std::max(from, (height - r) * bins / height - 1);
        firstBin[std::size_t(r)] = from;
        lastBin[std::size_t(r)] = to;
    }

    const double fpc = key.framesPerColumn;
    const std::int64_t firstColumn = key.tileIndex * kColumns;
    // The column's index over the whole document, plus ½, times framesPerColumn, floored. For
    // example, fpc 10 and tile 2 make column 0 global column 256, centred on frame floor(256.5·10)
    // = 2565.
    auto centre = [&](int c) { return std::int64_t(std::floor((double(firstColumn + c) + 0.5) * fpc)); };

    // Close columns share one read of the samples they need; far-apart ones read their own.
    const std::int64_t spanStart = centre(0) - kFftSize / 2;
    // Covers every column's window, from half an FFT before the first centre to half an FFT after
    // the last.
    const std::int64_t spanCount = centre(kColumns - 1) + kFftSize / 2 - spanStart;
    std::vector<float> span;
    // One read is used only when the span is at most 4 windows per column, that is 524288 samples.
    // Further out, columns lie far apart and each reads just its own window.
    const bool oneRead = spanCount <= 4 * kFftSize * kColumns;
    if (oneRead) {
        span.resize(std::size_t(spanCount));
        readPadded(channel, spanStart, spanCount, span.data());
    }
    std::vector<float> window(kFftSize), db;
    Spectrum spectrum;
    for (int c = 0; c < kColumns; ++c) {
        const std::int64_t start = centre(c) - kFftSize / 2;
        // The break leaves this column and the later ones in the silence colour.
        if (start >= channel.length())
            break;
        const float* samples;
        if (oneRead) {
            samples = span.data() + (start - spanStart);
        } else {
            readPadded(channel, start, kFftSize, window.data());
            samples = window.data();
        }
        spectrum.analyse(samples, db);
        for (int r = 0; r < height; ++r) {
            // Starting from the floor means a band quieter than −90 dB gets shade 0.
            float loudest = float(kFloorDb);
            for (int b = firstBin[std::size_t(r)]; b <= lastBin[std::size_t(r)]; ++b)
                loudest = std::max(loudest, db[std::size_t(b)]);
            // Maps −90…0 dB onto 0…255. For example, −45 dB gives 127.
            const int shade = std::clamp(int((loudest - kFloorDb) / -kFloorDb * 255.0), 0, 255);
            reinterpret_cast<QRgb*>(image.scanLine(r))[c] = shades[shade];
        }
    }
    return image;
}

} // namespace audioeditor
