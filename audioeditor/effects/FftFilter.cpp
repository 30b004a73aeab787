/*
 * Implements the FFT filter as a short-time Fourier transform. filter validates the gain table and
 * returns a factory that gives each channel its own Stft. Stft collects input one hop at a time,
 * and each full hop triggers frame(). frame() windows the last two hops, transforms them, scales
 * every bin by its gain, transforms back, windows again and overlap-adds half the result onto the
 * previous frame's pending half. Plans are created and destroyed under one process-wide lock
 * around FFTW's planner.
 */
#include "audioeditor/effects/FftFilter.h"

#include "audioeditor/effects/EditOps.h"

#include <QString>

#include <fftw3.h>

#include <algorithm>

#include <cmath>
#include <mutex>

namespace audioeditor::effects::FftFilter {

namespace {

constexpr int kHop = kFrame / 2;
// With kBands at 512, kFrame is 1024, kHop is 512 and kBins is 513 (bin 0 through the Nyquist
// bin).
constexpr int kBins = kFrame / 2 + 1;

// FFTW's planner is shared by the whole process (the sound library plans too): made
// thread-safe once, and our own plans are made under a lock as well.
std::mutex& plannerLock()
{
    static std::mutex lock;
    static std::once_flag once;
    // call_once makes the thread-safety switch happen before the first plan, whichever thread asks
    // first.
    std::call_once(once, [] { fftwf_make_planner_thread_safe(); });
    return lock;
}

class Stft final : public ChannelProcessor {
public:
    explicit Stft(const std::vector<float>& gains)
    {
        m_time = fftwf_alloc_real(kFrame);
        m_freq = fftwf_alloc_complex(kBins);
        {
            std::lock_guard guard(plannerLock());
            m_forward = fftwf_plan_dft_r2c_1d(kFrame, m_time, m_freq, FFTW_ESTIMATE);
            m_inverse = fftwf_plan_dft_c2r_1d(kFrame, m_freq, m_time, FFTW_ESTIMATE);
        }
        m_window.resize(kFrame);
        for (int n = 0; n < kFrame; ++n)
            m_window[std::size_t(n)] = float(std::sin(M_PI * n / kFrame)); // √ of a periodic Hann
        // The inverse FFT scales by kFrame; fold its undoing into the gains.
        m_gains.resize(kBins);
        for (int k = 0; k < kBins; ++k)
            m_gains[std::size_t(k)] = gains[std::size_t(std::min(k, kBands - 1))] / float(kFrame);
        m_input.assign(kFrame, 0.0f);
        m_ready.assign(kHop, 0.0f);
        m_pending.assign(kHop, 0.0f);
    }

    ~Stft() override
    {
        std::lock_guard guard(plannerLock());
        fftwf_destroy_plan(m_forward);
        fftwf_destroy_plan(m_inverse);
        fftwf_free(m_time);
        fftwf_free(m_freq);
    }

    void process(float* samples, int count) override
    {
        int i = 0;
        while (i < count) {
            // Copies only up to the end of the current hop, so one call of any size can span
            // several frames.
            const int n = std::min(count - i, kHop - m_at);
            float* in = m_input.data() + kHop + m_at;
            const float* ready = m_ready.data() + m_at;
            for (int j = 0; j < n; ++j) {
                in[j] = samples[i + j];
                // Each output sample comes from m_ready at the position it replaces. A sample
                // entering during hop h is finished by the frames after hops h and h + 1 and
                // played during hop h + 2. That is kFrame samples later, which is what
                // latencyFrames reports.
                samples[i + j] = ready[j];
            }
            i += n;
            m_at += n;
            if (m_at == kHop) {
                frame();
                m_at = 0;
            }
        }
    }

    std::int64_t latencyFrames() const override { return kFrame; }

private:
    void frame()
    {
        const float* w = m_window.data();
        for (int n = 0; n < kFrame; ++n)
            m_time[n] = m_input[std::size_t(n)] * w[n];
        fftwf_execute(m_forward);
        const float* g = m_gains.data();
        for (int k = 0; k < kBins; ++k) {
            m_freq[k][0] *= g[k];
            m_freq[k][1] *= g[k];
        }
        fftwf_execute(m_inverse);
        // The first half completes the previous frame's second half; the second waits.
        for (int n = 0; n < kHop; ++n) {
            m_ready[std::size_t(n)] = m_pending[std::size_t(n)] + m_time[n] * w[n];
            m_pending[std::size_t(n)] = m_time[kHop + n] * w[kHop + n];
        }
        // Shifts the newer hop down so that the next hop's input lands after it.
        std::copy(m_input.begin() + kHop, m_input.end(), m_input.begin());
    }

    fftwf_plan m_forward = nullptr, m_inverse = nullptr;
    float* m_time = nullptr;
    fftwf_complex* m_freq = nullptr;
    std::vector<float> m_window, m_gains;
    std::vector<float> m_input;   // the last two hops of input
    std::vector<float> m_ready;   // output of the hop being played out
    std::vector<float> m_pending; // the last frame's second half
    int m_at = 0;
};

} // namespace

ProcessorFactory filter(std::vector<float> gains)
{
    if (gains.size() != std::size_t(kBands))
        throw EditOps::EditError(QStringLiteral("The FFT filter takes %1 gains, not %2.")
                                     .arg(kBands)
                                     .arg(gains.size())
                                     .toStdString());
    // The negated test also rejects NaN, which fails every comparison.
    for (float g : gains)
        if (!(g >= 0 && std::isfinite(g)))
            throw EditOps::EditError("The FFT filter's gains must be 0 or more.");
    // Each processor gets its own copy of the table, and its constructor folds in the 1 / kFrame
    // scale.
    return [gains = std::move(gains)](int, int, std::int64_t) { return std::make_unique<Stft>(gains); };
}

std::vector<float> presetTable()
{
    std::vector<float> table(kBands);
    for (int i = 0; i < kBands; ++i)
        table[std::size_t(i)] = i <= 100 ? 0.5f + float(i) / 200.0f : 1.0f + float(i - 100) / 822.0f;
    return table;
}

} // namespace audioeditor::effects::FftFilter
