#pragma once

#include <cstdint>
#include <cstring>

namespace qx::dsp
{
/** The float addend 1.5 * 2^23: y + it, for |y| < 2^22, rounds y to the nearest whole number n and
    leaves n in the low bits of the sum's mantissa. */
constexpr float roundingShift = 12582912.0f;

/** 2^n from `shifted` = y + roundingShift, for n in the normal range [-126, 127]: from n's bits rather
    than a conversion of n to an integer, which a NaN y would make undefined. The low bits of n + 127
    move into the exponent field in unsigned arithmetic, which wraps, so every input is defined (a NaN
    gives some power of two, and the caller's NaN goes on through its other factor). Branch-free, so a
    loop of it vectorises. */
inline float powerOfTwoOfShifted(float shifted) noexcept
{
    std::uint32_t bits;
    std::memcpy(&bits, &shifted, sizeof bits);
    bits = (bits + 127u) << 23;
    float scale;
    std::memcpy(&scale, &bits, sizeof scale);
    return scale;
}
} // namespace qx::dsp
