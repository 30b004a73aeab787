#pragma once

// DelayLine: the recent past of one signal, read back at a whole or fractional delay (linear
// interpolation), for echoes, combs and modulated delays. Inline: it sits in inner loops.
//
//   DelayLine line(maxDelayFrames);
//   float echo = line.read(delay);   // delay in frames, 1 … maxDelayFrames
//   line.write(x);

#include <cmath>
#include <cstdint>
#include <vector>

namespace audioeditor::effects {

class DelayLine {
public:
    explicit DelayLine(std::int64_t maxDelay)
    {
        std::size_t size = 2;
        while (std::int64_t(size) < maxDelay + 2)
            size *= 2;
        m_buffer.assign(size, 0.0f);
        m_mask = size - 1;
    }

    void write(float x)
    {
        m_buffer[m_at] = x;
        m_at = (m_at + 1) & m_mask;
    }
    // The value written `delay` writes ago (1 = the last one).
    float read(std::size_t delay) const { return m_buffer[(m_at - delay) & m_mask]; }
    float readFractional(double delay) const
    {
        const double whole = std::floor(delay);
        const float frac = float(delay - whole);
        const std::size_t d = std::size_t(whole);
        const float a = read(d), b = read(d + 1);
        return a + (b - a) * frac;
    }

private:
    std::vector<float> m_buffer;
    std::size_t m_mask = 1;
    std::size_t m_at = 0;
};

} // namespace audioeditor::effects
