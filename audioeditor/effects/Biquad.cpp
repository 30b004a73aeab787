/*
 * Turns a filter kind, frequency and sample rate into second-order coefficients normalised by a0.
 * response() evaluates the same coefficients analytically on the unit circle. filter() returns a
 * factory that checks the frequency only once the sample rate is known, then builds one Section
 * per call. Each Section runs the coefficients over its samples and blends the result with the dry
 * input by depth.
 */
#include "audioeditor/effects/Biquad.h"

#include "audioeditor/effects/EditOps.h"

#include <QString>

#include <cmath>

namespace audioeditor::effects::Biquad {

namespace {

// s1 and s2 carry over between process() calls, so a range fed in chunks is filtered as one
// continuous stream.
class Section final : public ChannelProcessor {
public:
    Section(const Coefficients& c, double wet) : m_c(c), m_wet(wet) {}

    void process(float* samples, int frames) override
    {
        // Transposed direct form II in double: the state of a low corner (a few hundred Hz at
        // 48 kHz) needs more than float's 24 bits to stay clean; samples stay float.
        const double b0 = m_c.b0, b1 = m_c.b1, b2 = m_c.b2, a1 = m_c.a1, a2 = m_c.a2, wet = m_wet;
        double s1 = m_s1, s2 = m_s2;
        for (int i = 0; i < frames; ++i) {
            const double x = samples[i];
            const double y = b0 * x + s1;
            s1 = b1 * x - a1 * y + s2;
            s2 = b2 * x - a2 * y;
            // This equals dry × (1 − wet) + filtered × wet. With wet 0.25, x = 1 and y = 0, the
            // output is 0.75.
            samples[i] = float(x + wet * (y - x));
        }
        m_s1 = s1;
        m_s2 = s2;
    }

private:
    Coefficients m_c;
    double m_wet;
    double m_s1 = 0, m_s2 = 0;
};

} // namespace

Coefficients design(Kind kind, double frequency, int sampleRate, double gainDb)
{
    // Angular frequency in radians per sample: 1000 Hz at 48000 Hz gives about 0.1309.
    const double w0 = 2 * M_PI * frequency / sampleRate;
    const double cw = std::cos(w0), sw = std::sin(w0);
    const double q = (kind == Kind::BandPass || kind == Kind::Notch) ? M_SQRT2 : M_SQRT1_2;
    // Bandwidth term: a smaller Q gives a larger alpha and a wider response.
    const double alpha = sw / (2 * q);
    double b0 = 1, b1 = 0, b2 = 0, a0 = 1, a1 = 0, a2 = 0;
    switch (kind) {
    case Kind::LowPass:
        b0 = (1 - cw) / 2, b1 = 1 - cw, b2 = (1 - cw) / 2;
        a0 = 1 + alpha, a1 = -2 * cw, a2 = 1 - alpha;
        break;
    case Kind::HighPass:
        b0 = (1 + cw) / 2, b1 = -(1 + cw), b2 = (1 + cw) / 2;
        a0 = 1 + alpha, a1 = -2 * cw, a2 = 1 - alpha;
        break;
    case Kind::BandPass: // 0 dB at the centre
        b0 = alpha, b1 = 0, b2 = -alpha;
        a0 = 1 + alpha, a1 = -2 * cw, a2 = 1 - alpha;
        break;
    case Kind::Notch:
        b0 = 1, b1 = -2 * cw, b2 = 1;
        a0 = 1 + alpha, a1 = -2 * cw, a2 = 1 - alpha;
        break;
    case Kind::LowShelf:
    case Kind::HighShelf: {
        // A is the square root of the shelf's linear gain. With +6 dB, A ≈ 1.413 and the shelf
        // amplitude is A² ≈ 1.995.
        const double A = std::pow(10.0, gainDb / 40);
        const double sa = 2 * std::sqrt(A) * (sw / 2 * M_SQRT2); // 2√A·alpha at shelf slope 1
        if (kind == Kind::LowShelf) {
            b0 = A * ((A + 1) - (A - 1) * cw + sa);
            b1 = 2 * A * ((A - 1) - (A + 1) * cw);
            b2 = A * ((A + 1) - (A - 1) * cw - sa);
            a0 = (A + 1) + (A - 1) * cw + sa;
            a1 = -2 * ((A - 1) + (A + 1) * cw);
            a2 = (A + 1) + (A - 1) * cw - sa;
        } else {
            b0 = A * ((A + 1) + (A - 1) * cw + sa);
            b1 = -2 * A * ((A - 1) + (A + 1) * cw);
            b2 = A * ((A + 1) + (A - 1) * cw - sa);
            a0 = (A + 1) - (A - 1) * cw + sa;
            a1 = 2 * ((A - 1) - (A + 1) * cw);
            a2 = (A + 1) - (A - 1) * cw - sa;
        }
        break;
    }
    }
    // Dividing every term by a0 lets Section skip a0 entirely. At 0 Hz a low-pass section comes
    // out at exactly 1.
    return {b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0};
}

double response(const Coefficients& c, double frequency, int sampleRate)
{
    // z1 stands for z⁻¹ = e^(−jω), so numerator and denominator are the transfer function on the
    // unit circle.
    const std::complex<double> z1 = std::polar(1.0, -2 * M_PI * frequency / sampleRate);
    const std::complex<double> z2 = z1 * z1;
    return std::abs((c.b0 + c.b1 * z1 + c.b2 * z2) / (1.0 + c.a1 * z1 + c.a2 * z2));
}

void checkFrequency(double frequency, int sampleRate)
{
    // The condition is written negated so that a NaN frequency also throws, because every
    // comparison with NaN is false.
    if (!(frequency > 0 && frequency < sampleRate / 2.0))
        throw EditOps::EditError(QStringLiteral("A filter frequency of %1 Hz does not fit a document at %2 Hz.")
                                     .arg(frequency)
                                     .arg(sampleRate)
                                     .toStdString());
}

ProcessorFactory filter(Kind kind, double frequency, double gainDb, double depthPercent)
{
    // Channel and frame count are ignored. Every call starts a fresh Section with zero state, so
    // channels never share filter memory.
    return [=](int, int sampleRate, std::int64_t) {
        checkFrequency(frequency, sampleRate);
        return std::make_unique<Section>(design(kind, frequency, sampleRate, gainDb), depthPercent / 100.0);
    };
}

} // namespace audioeditor::effects::Biquad
