#include "cdaudio/AudioCrc.h"

#include <isa-l/crc.h>

#include <algorithm>
#include <array>

namespace cdaudio {

namespace {

// Polynomials modulo the CRC's, in its bit order: the highest bit holds x^0.
constexpr std::uint32_t REFLECTED_POLYNOMIAL = 0xEDB88320u;
constexpr std::uint32_t X0 = 1u << 31;

constexpr std::uint32_t multiplyModulo(std::uint32_t a, std::uint32_t b)
{
    std::uint32_t product = 0;
    for (std::uint32_t bit = X0; bit != 0; bit >>= 1) {
        if (a & bit)
            product ^= b;
        b = (b & 1) ? (b >> 1) ^ REFLECTED_POLYNOMIAL : b >> 1;
    }
    return product;
}

// x^(2^k) modulo the polynomial, k = 0..63.
constexpr std::array<std::uint32_t, 64> powersOfX()
{
    std::array<std::uint32_t, 64> powers{};
    powers[0] = X0 >> 1; // x^1
    for (std::size_t k = 1; k < powers.size(); ++k)
        powers[k] = multiplyModulo(powers[k - 1], powers[k - 1]);
    return powers;
}
constexpr std::array<std::uint32_t, 64> X_TO_2_TO_K = powersOfX();

} // namespace

std::uint32_t crc32Update(std::uint32_t crc, const std::uint8_t* data, std::size_t bytes)
{
    // ISA-L takes 64-bit lengths; pieces keep each call short all the same.
    while (bytes > 0) {
        const std::size_t piece = std::min<std::size_t>(bytes, std::size_t(1) << 30);
        crc = crc32_gzip_refl(crc, data, piece);
        data += piece;
        bytes -= piece;
    }
    return crc;
}

std::uint32_t crc32Combine(std::uint32_t crcA, std::uint32_t crcB, std::uint64_t bytesB)
{
    // A's CRC times x^(8 x bytesB); the pre- and post-inversions of the two cancel out.
    std::uint32_t shift = X0;
    for (std::size_t k = 3; bytesB != 0; bytesB >>= 1, ++k)
        if (bytesB & 1)
            shift = multiplyModulo(X_TO_2_TO_K[k % 64], shift);
    return multiplyModulo(shift, crcA) ^ crcB;
}

} // namespace cdaudio
