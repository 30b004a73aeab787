/*
 * Implements delay and reverb as per-channel processors made by factories that check their
 * arguments first (throwing EditError) and turn milliseconds into frames once the sample rate is
 * known. FeedbackDelay keeps one DelayLine holding the input plus the fed-back echo. Room sends a
 * pre-delayed, scaled copy of the input through eight parallel damped combs, then through a chain
 * of all-passes. Both report tailFrames, so processing can continue past the range while the added
 * sound decays.
 */
#include "audioeditor/effects/Echo.h"

#include "audioeditor/effects/DelayLine.h"
#include "audioeditor/effects/EditOps.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace audioeditor::effects::Echo {

namespace {

constexpr double kSilentDb = -60;

class FeedbackDelay final : public ChannelProcessor {
public:
    FeedbackDelay(std::size_t frames, float level, float feedback)
        : m_line(std::int64_t(frames)), m_frames(frames), m_level(level), m_feedback(feedback)
    {
    }

    void process(float* samples, int count) override
    {
        const float feedback = m_feedback, level = m_level;
        const std::size_t frames = m_frames;
        for (int i = 0; i < count; ++i) {
            // Read before write, so the echo is the value written exactly `frames` samples ago;
            // feeding it back scaled by feedback makes each echo repeat the one before.
            const float echo = m_line.read(frames);
            m_line.write(samples[i] + feedback * echo);
            samples[i] += level * echo;
        }
    }

    std::int64_t tailFrames() const override
    {
        // Echo k sounds at level × feedbackᵏ⁻¹; the tail lasts until that is 60 dB down.
        std::int64_t echoes = 1;
        if (m_feedback > 0 && m_level > 0) {
            // Level 0.8, feedback 0.1: ln(0.001/0.8)/ln(0.1) ≈ 2.9, ceil 3, so 4 echoes (0.8,
            // 0.08, 0.008, 0.0008); a level already below 0.001 gives a negative count, which is
            // clamped to 0.
            const double needed = std::log(std::pow(10.0, kSilentDb / 20) / m_level) / std::log(m_feedback);
            echoes = 1 + std::clamp<std::int64_t>(std::int64_t(std::ceil(needed)), 0, 10000);
        }
        return std::int64_t(m_frames) * echoes;
    }

private:
    DelayLine m_line;
    std::size_t m_frames;
    float m_level;
    float m_feedback;
};

// Freeverb's comb and all-pass lengths at 44.1 kHz, the proven choice for a smooth, dense tail.
constexpr std::array<int, 8> kCombs = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
constexpr std::array<int, 8> kAllPasses = {556, 441, 341, 225, 179, 131, 97, 71};
constexpr int kStereoSpread = 23;
constexpr float kCombInput = 0.045f; // keeps the sum of eight resonant combs near the input's level

class Room final : public ChannelProcessor {
public:
    Room(int channel, int rate, double preDelayMs, double level, double decaySeconds, double room, double dampingHz,
         int diffusers)
        : m_preDelay(std::max<std::int64_t>(1, std::llround(preDelayMs * rate / 1000))),
          m_pre(m_preDelay), m_level(float(level))
    {
        // Lengths scale with the rate against 44.1 kHz and with room (0.5 … 1.5): 48000 Hz with
        // room 0.6 gives 1.197, so comb 1116 becomes 1336.
        const double scale = rate / 44100.0 * (0.5 + room);
        const int spread = channel % 2 == 1 ? kStereoSpread : 0;
        // Coefficient of the one-pole low-pass in each comb's loop: 8000 Hz at 48000 Hz gives
        // exp(−π/3) ≈ 0.35.
        const float damp = float(std::exp(-2 * M_PI * dampingHz / rate));
        for (std::size_t i = 0; i < kCombs.size(); ++i) {
            Comb& c = m_combs[i];
            c.length = std::max<std::size_t>(1, std::size_t(std::lround((kCombs[i] + spread) * scale)));
            c.line = std::vector<float>(c.length, 0.0f);
            // 60 dB down after decaySeconds: each trip round the comb loses 60 dB × length / decay.
            c.feedback = float(std::pow(10.0, -3.0 * double(c.length) / (decaySeconds * rate)));
            c.damp = damp;
            m_longest = std::max(m_longest, c.length);
        }
        // diffusers is clamped to 1 … 8, taking the first entries of the all-pass table.
        for (int i = 0; i < std::clamp(diffusers, 1, int(kAllPasses.size())); ++i) {
            AllPass a;
            a.line = std::vector<float>(std::size_t(std::lround((kAllPasses[std::size_t(i)] + spread) * rate / 44100.0)) + 1,
                                        0.0f);
            m_diffusion += std::int64_t(a.line.size());
            m_allPasses.push_back(std::move(a));
        }
        m_decayFrames = std::int64_t(std::ceil(decaySeconds * rate));
    }

    void process(float* samples, int count) override
    {
        for (int i = 0; i < count; ++i) {
            const float x = samples[i];
            // m_preDelay is at least 1 and within the DelayLine's range, so read(m_preDelay) gives
            // the input from that many samples ago.
            const float in = m_pre.read(std::size_t(m_preDelay)) * kCombInput;
            m_pre.write(x);
            float sum = 0;
            for (Comb& c : m_combs) {
                const float out = c.line[c.at];
                // Damping: the fed-back signal is low-passed, so with damp near 1 high frequencies
                // lose more on each trip.
                c.store = out * (1 - c.damp) + c.store * c.damp;
                c.line[c.at] = in + c.store * c.feedback;
                if (++c.at == c.length)
                    c.at = 0;
                sum += out;
            }
            for (AllPass& a : m_allPasses) {
                const float delayed = a.line[a.at];
                const float out = delayed - sum;
                // All-pass step with gain 0.5: the output is the delayed value minus the input,
                // and the input plus half the delayed value is stored.
                a.line[a.at] = sum + delayed * 0.5f;
                if (++a.at == a.line.size())
                    a.at = 0;
                sum = out;
            }
            samples[i] = x + m_level * sum;
        }
    }

    std::int64_t tailFrames() const override
    {
        // Tail: the pre-delay plus one pass of the longest comb, the decay time and the summed
        // all-pass lengths.
        return m_preDelay + std::int64_t(m_longest) + m_decayFrames + m_diffusion;
    }

private:
    struct Comb {
        std::vector<float> line;
        std::size_t length = 1;
        std::size_t at = 0;
        float feedback = 0;
        float damp = 0;
        float store = 0; // the damping low-pass's memory
    };
    struct AllPass {
        std::vector<float> line;
        std::size_t at = 0;
    };

    std::int64_t m_preDelay;
    DelayLine m_pre;
    float m_level;
    std::array<Comb, kCombs.size()> m_combs;
    std::vector<AllPass> m_allPasses;
    std::size_t m_longest = 0;
    std::int64_t m_decayFrames = 0;
    std::int64_t m_diffusion = 0;
};

void require(bool ok, const char* message)
{
    if (!ok)
        throw EditOps::EditError(message);
}

} // namespace

ProcessorFactory delay(double timeMs, double depthPercent, double feedbackPercent)
{
    require(timeMs > 0 && timeMs <= 10000, "The delay time must lie between 0 and 10,000 ms.");
    require(feedbackPercent >= 0 && feedbackPercent < 100, "The delay's feedback must lie between 0 and 99 %.");
    return [=](int, int rate, std::int64_t) {
        // At least one frame: 120 ms at 48000 Hz gives 5760.
        const auto frames = std::size_t(std::max<long long>(1, std::llround(timeMs * rate / 1000)));
        return std::make_unique<FeedbackDelay>(frames, float(depthPercent / 100), float(feedbackPercent / 100));
    };
}

ProcessorFactory reverb(double preDelayMs, double depthPercent, double decayTenths, double roomPercent,
                        double dampingHz, int diffusers)
{
    require(preDelayMs >= 0 && preDelayMs <= 1000, "The reverb's pre-delay must lie between 0 and 1,000 ms.");
    require(decayTenths > 0 && decayTenths <= 300, "The reverb's decay must lie between 0.1 and 30 seconds.");
    require(roomPercent >= 0 && roomPercent <= 100, "The room size must lie between 0 and 100 %.");
    require(dampingHz > 0, "The damping frequency must be above 0 Hz.");
    // Damping is capped at half the rate, and decay turns from tenths into seconds.
    return [=](int channel, int rate, std::int64_t) {
        return std::make_unique<Room>(channel, rate, preDelayMs, depthPercent / 100, decayTenths / 10,
                                      roomPercent / 100, std::min(dampingHz, rate / 2.0), diffusers);
    };
}

} // namespace audioeditor::effects::Echo
