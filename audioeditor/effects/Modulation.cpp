/*
 * Builds the modulation effects from two processors driven by a rotating sine LFO. SweptDelay
 * mixes the input with a copy read from a delay line whose length the LFO sweeps, and feeds that
 * copy back into the line. Flanger, chorus and vibrato differ only in the delay range, dry/wet
 * mix, feedback and latency they give it. AllPassSweep runs the input plus feedback through four
 * first-order all-pass stages whose corner frequency the LFO sweeps, and adds the result to the
 * input for the phaser. Each factory checks its arguments up front and offsets the LFO phase of
 * odd channels.
 */
#include "audioeditor/effects/Modulation.h"

#include "audioeditor/effects/DelayLine.h"
#include "audioeditor/effects/EditOps.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace audioeditor::effects::Modulation {

namespace {

// The level below which SweptDelay's fed-back echoes count as ended when sizing its tail.
constexpr double kSilent = 1e-3; // −60 dB

// A sine LFO stepped by rotation (no sin() per sample), renormalised every block.
class Lfo {
public:
    // c and s rotate the point by one sample's angle. x and y start at the phase, so the first
    // next() returns sin(2π·phaseTurns).
    Lfo(double hz, int rate, double phaseTurns)
        : m_c(std::cos(2 * M_PI * hz / rate)), m_s(std::sin(2 * M_PI * hz / rate)),
          m_x(std::cos(2 * M_PI * phaseTurns)), m_y(std::sin(2 * M_PI * phaseTurns))
    {
    }
    double next()
    {
        const double y = m_y;
        const double x = m_x * m_c - m_y * m_s;
        m_y = m_x * m_s + m_y * m_c;
        m_x = x;
        return y;
    }
    void renormalise()
    {
        // Repeated rotation lets the radius drift from 1 through rounding; scaling it back once
        // per process() call keeps the amplitude at 1.
        const double r = 1 / std::sqrt(m_x * m_x + m_y * m_y);
        m_x *= r;
        m_y *= r;
    }

private:
    double m_c, m_s, m_x, m_y;
};

// dry × x + wet × (x delayed by a swept time), the delayed copy fed back at `feedback`.
class SweptDelay final : public ChannelProcessor {
public:
    struct Setup {
        double minFrames, maxFrames; // the sweep's range
        double hz, phaseTurns;
        float dry, wet, feedback;
        std::int64_t latency = 0;
    };

    SweptDelay(const Setup& s, int rate)
        : m_s(s), m_line(std::int64_t(std::ceil(s.maxFrames)) + 2), m_lfo(s.hz, rate, s.phaseTurns)
    {
    }

    void process(float* samples, int count) override
    {
        const double mid = (m_s.minFrames + m_s.maxFrames) / 2, half = (m_s.maxFrames - m_s.minFrames) / 2;
        const float dry = m_s.dry, wet = m_s.wet, feedback = m_s.feedback; // locals: see AllPassSweep
        for (int i = 0; i < count; ++i) {
            // Delays are held to at least one frame, for example a flanger at width 100, whose
            // sweep would otherwise reach 0.
            const double d = std::max(1.0, mid + half * m_lfo.next());
            const float delayed = m_line.readFractional(d);
            // The line stores the input plus the fed-back copy, so feedback recirculates; dry and
            // wet then only shape what is output.
            m_line.write(samples[i] + feedback * delayed);
            samples[i] = dry * samples[i] + wet * delayed;
        }
        m_lfo.renormalise();
    }

    std::int64_t latencyFrames() const override { return m_s.latency; }
    std::int64_t tailFrames() const override
    {
        if (m_s.dry == 0)
            return 0; // vibrato only reshapes the range; an added tail would double its last frames
        const double fb = std::fabs(m_s.feedback);
        // trips counts passes through the line until the echo falls below kSilent. Feedback 0.5
        // needs ceil(9.97) = 10 passes, plus 1 for the first, so the tail is ceil(maxFrames × 11).
        // No feedback gives one trip, and near ±1 the count is capped at 1001.
        const double trips = fb > 0 ? std::min(1000.0, std::ceil(std::log(kSilent) / std::log(fb))) + 1 : 1;
        return std::int64_t(std::ceil(m_s.maxFrames * trips));
    }

private:
    Setup m_s;
    DelayLine m_line;
    Lfo m_lfo;
};

class AllPassSweep final : public ChannelProcessor {
public:
    AllPassSweep(double hz, int rate, double phaseTurns, float wet, float feedback)
        : m_lfo(hz * kUpdate, rate, phaseTurns), m_rate(rate), m_wet(wet), m_feedback(feedback)
    {
    }

    void process(float* samples, int count) override
    {
        // Locals, not members: the stores to `samples` could otherwise alias them and force a
        // reload of every one each sample.
        float z0 = m_state[0], z1 = m_state[1], z2 = m_state[2], z3 = m_state[3];
        float a = m_a, last = m_last;
        const float wet = m_wet, feedback = m_feedback;
        int i = 0;
        while (i < count) {
            // m_untilUpdate starts at 0, so the first sample of the first call computes `a`.
            if (m_untilUpdate == 0) {
                // The corner moves smoothly enough when recomputed every kUpdate samples.
                const double f = kLow * std::pow(kHigh / kLow, 0.5 + 0.5 * m_lfo.next());
                const double t = std::tan(M_PI * f / m_rate);
                // Example: a corner at a quarter of the sample rate gives t = 1 and a = 0.
                a = float((t - 1) / (t + 1));
                m_untilUpdate = kUpdate;
            }
            const int n = std::min(count - i, m_untilUpdate);
            // First-order all-pass: y = a·v + z; z' = v − a·y. Four stages written out, so
            // their states stay in registers.
            const auto stage = [a](float v, float& z) {
                const float y = a * v + z;
                z = v - a * y;
                return y;
            };
            for (int j = i; j < i + n; ++j) {
                // The chain's previous output is fed back into its input, scaled by feedback.
                const float v = stage(stage(stage(stage(samples[j] + feedback * last, z0), z1), z2), z3);
                last = v;
                // The dry signal stays at full level; only the all-pass output is scaled by wet.
                samples[j] += wet * v;
            }
            i += n;
            m_untilUpdate -= n;
        }
        m_state = {z0, z1, z2, z3};
        m_a = a;
        m_last = last;
        m_lfo.renormalise();
    }

private:
    static constexpr int kUpdate = 32;
    static constexpr double kLow = 300, kHigh = 3000;
    Lfo m_lfo;
    int m_rate;
    float m_wet, m_feedback;
    std::array<float, 4> m_state{};
    float m_a = 0;
    float m_last = 0;
    int m_untilUpdate = 0;
};

void require(bool ok, const char* message)
{
    if (!ok)
        throw EditOps::EditError(message);
}

double turns(int channel, double phasePercent)
{
    // Even channels start at phase 0 and odd ones at phasePercent of a turn, so 50 puts a stereo
    // pair's sweeps in opposite phase.
    return channel % 2 == 1 ? phasePercent / 100 : 0.0;
}

} // namespace

ProcessorFactory flanger(double feedbackPercent, double depthPercent, double maxDelayMs, double widthPercent,
                         double rateHundredths, double phasePercent)
{
    require(std::fabs(feedbackPercent) < 100, "The flanger's feedback must lie between -99 and 99 %.");
    require(maxDelayMs > 0 && maxDelayMs <= 100, "The flanger's delay must lie between 0 and 100 ms.");
    require(widthPercent >= 0 && widthPercent <= 100, "The flanger's width must lie between 0 and 100 %.");
    require(rateHundredths > 0, "The flanger's rate must be above 0.");
    return [=](int channel, int rate, std::int64_t) {
        // Example: 10 ms at 44100 Hz is 441 frames, and width 50 sweeps from 220.5 to 441.
        const double most = maxDelayMs * rate / 1000;
        SweptDelay::Setup s{most * (1 - widthPercent / 100), most, rateHundredths / 100, turns(channel, phasePercent),
                            1.0f, float(depthPercent / 100), float(feedbackPercent / 100)};
        return std::make_unique<SweptDelay>(s, rate);
    };
}

ProcessorFactory chorus(double delayMs, double depthPercent, double sweepMs, double feedbackPercent,
                        double rateHundredths, double phasePercent)
{
    require(std::fabs(feedbackPercent) < 100, "The chorus's feedback must lie between -99 and 99 %.");
    require(delayMs > 0 && sweepMs >= 0 && delayMs + sweepMs <= 1000, "The chorus's delay must lie between 0 and 1,000 ms.");
    require(rateHundredths > 0, "The chorus's rate must be above 0.");
    return [=](int channel, int rate, std::int64_t) {
        // The sweep runs from delayMs to delayMs + sweepMs, both converted to frames at the
        // channel's rate.
        SweptDelay::Setup s{delayMs * rate / 1000, (delayMs + sweepMs) * rate / 1000, rateHundredths / 100,
                            turns(channel, phasePercent), 1.0f, float(depthPercent / 100), float(feedbackPercent / 100)};
        return std::make_unique<SweptDelay>(s, rate);
    };
}

ProcessorFactory vibrato(double depthPercent, double rateHz, double phasePercent)
{
    require(depthPercent >= 0 && depthPercent <= 1200, "The vibrato's depth must lie between 0 and 1,200 %.");
    require(rateHz > 0 && rateHz <= 100, "The vibrato's rate must lie between 0 and 100 Hz.");
    return [=](int channel, int rate, std::int64_t) {
        // A delay swept by ±A seconds at f Hz shifts the pitch by up to 2πfA; A gives the
        // semitone fraction asked for.
        const double ratio = std::pow(2.0, depthPercent / 100 / 12) - 1;
        const double sweep = ratio / (2 * M_PI * rateHz) * rate;
        // Adding 1 puts the sweep's low end at exactly one frame.
        const double middle = sweep + 1;
        SweptDelay::Setup s{middle - sweep, middle + sweep, rateHz, turns(channel, phasePercent), 0.0f, 1.0f, 0.0f,
                            std::llround(middle)};
        return std::make_unique<SweptDelay>(s, rate);
    };
}

ProcessorFactory phaser(double rateHundredths, double depthPercent, double feedbackPercent)
{
    require(std::fabs(feedbackPercent) < 100, "The phaser's feedback must lie between -99 and 99 %.");
    require(rateHundredths > 0, "The phaser's rate must be above 0.");
    return [=](int channel, int rate, std::int64_t) {
        // Odd channels get a fixed quarter-turn phase offset, and depth becomes the wet level.
        return std::make_unique<AllPassSweep>(rateHundredths / 100, rate, turns(channel, 25), float(depthPercent / 100),
                                              float(feedbackPercent / 100));
    };
}

} // namespace audioeditor::effects::Modulation
