/*
 * Builds the compressor as a per-channel processor: compressor() checks threshold and depth, then
 * returns a factory that makes a fresh Compressor for each channel at its sample rate, and that
 * Compressor's envelope carries over between process calls.
 */
#include "audioeditor/effects/Dynamics.h"

#include "audioeditor/effects/EditOps.h"

#include <algorithm>
#include <cmath>

namespace audioeditor::effects::Dynamics {

namespace {

class Compressor final : public ChannelProcessor {
public:
    // The coefficients are per-sample decay factors: at 48000 Hz the 1 ms attack is exp(−1/48) ≈
    // 0.979, and release is floored at 0.1 ms.
    Compressor(double thresholdDb, double strength, double releaseMs, int rate)
        : m_threshold(float(std::pow(10.0, thresholdDb / 20))), m_slope(float(strength)),
          m_attack(float(std::exp(-1.0 / (0.001 * rate)))),
          m_release(float(std::exp(-1.0 / (std::max(releaseMs, 0.1) * 0.001 * rate))))
    {
    }

    void process(float* samples, int count) override
    {
        float env = m_envelope;
        const float threshold = m_threshold, slope = m_slope, attack = m_attack, release = m_release;
        for (int i = 0; i < count; ++i) {
            const float level = std::fabs(samples[i]);
            const float k = level > env ? attack : release;
            env = level + k * (env - level);
            // Example: threshold −20 dB (0.1), env 0.4, slope 0.5: gain 4^−0.5 = 0.5, so a peak 12
            // dB over comes out 6 dB over.
            if (env > threshold) {
                // gain = (env / threshold)^(−slope): the excess in dB shrinks by `slope`.
                samples[i] *= std::pow(env / threshold, -slope);
            }
        }
        m_envelope = env;
    }

private:
    float m_threshold;
    float m_slope;
    float m_attack;
    float m_release;
    float m_envelope = 0;
};

} // namespace

ProcessorFactory compressor(double thresholdDb, double depthPercent, double releaseMs)
{
    // Written negated so that a NaN fails as well; release is not checked here.
    if (!(thresholdDb <= 0 && thresholdDb >= -120))
        throw EditOps::EditError("The compressor's threshold must lie between -120 and 0 dB.");
    if (!(depthPercent >= 0 && depthPercent <= 100))
        throw EditOps::EditError("The compressor's depth must lie between 0 and 100 %.");
    return [=](int, int rate, std::int64_t) {
        return std::make_unique<Compressor>(thresholdDb, depthPercent / 100, releaseMs, rate);
    };
}

} // namespace audioeditor::effects::Dynamics
