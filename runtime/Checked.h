#pragma once

// Checked arithmetic: every index, every 32-bit integer operation and every floating-point
// result that the program relies on goes through one of these, so that a fault becomes a
// RunTimeError instead of undefined behaviour or a silent infinity.

#include "runtime/RunTimeError.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace varnel {

// The throws live out of line, so that the checks cost a compare and a branch in the
// drawing loops.
[[noreturn, gnu::cold, gnu::noinline]] inline void ThrowRangeCheckError()
{
    throw RangeCheckError();
}

[[noreturn, gnu::cold, gnu::noinline]] inline void ThrowIntegerOverflowError()
{
    throw IntegerOverflowError();
}

// Returns index when low <= index <= high; throws RangeCheckError otherwise.
template <typename Integer>
constexpr Integer CheckedIndex(Integer index, Integer low, Integer high)
{
    if (index < low || index > high) [[unlikely]]
        ThrowRangeCheckError();
    return index;
}

constexpr std::int32_t CheckedAdd(std::int32_t a, std::int32_t b)
{
    std::int32_t result = 0;
    if (__builtin_add_overflow(a, b, &result)) [[unlikely]]
        ThrowIntegerOverflowError();
    return result;
}

constexpr std::int32_t CheckedSub(std::int32_t a, std::int32_t b)
{
    std::int32_t result = 0;
    if (__builtin_sub_overflow(a, b, &result)) [[unlikely]]
        ThrowIntegerOverflowError();
    return result;
}

constexpr std::int32_t CheckedMul(std::int32_t a, std::int32_t b)
{
    std::int32_t result = 0;
    if (__builtin_mul_overflow(a, b, &result)) [[unlikely]]
        ThrowIntegerOverflowError();
    return result;
}

constexpr std::int32_t CheckedNeg(std::int32_t a)
{
    // The most negative value is the only one without a negation. Testing for it directly,
    // rather than through the subtraction's overflow flag, keeps the check a compare and a
    // branch where the compiler already knows the sign of `a`.
    if (a == std::numeric_limits<std::int32_t>::min()) [[unlikely]]
        ThrowIntegerOverflowError();
    return -a;
}

// Rounds an extended-precision result to the double in which it is stored. A result beyond
// the double range is an overflow, a NaN an invalid operation; results too small for a
// double become subnormal numbers or zero without complaint.
inline double CheckedDouble(long double value)
{
    const double stored = static_cast<double>(value);
    if (std::isnan(stored))
        throw FloatInvalidOperationError();
    if (std::isinf(stored))
        throw FloatOverflowError();
    return stored;
}

// numerator / denominator in extended precision; 0 / 0 is an invalid operation and any
// other division by zero a division-by-zero error.
inline long double CheckedDivide(long double numerator, long double denominator)
{
    if (denominator == 0.0L) {
        if (numerator == 0.0L || std::isnan(numerator))
            throw FloatInvalidOperationError();
        throw FloatDivideByZeroError();
    }
    return numerator / denominator;
}

// Cuts the fraction off towards zero. A value whose whole part lies outside the 32-bit
// range (or a NaN) is an invalid operation.
inline std::int32_t TruncToInt32(long double value)
{
    const long double whole = std::trunc(value);
    if (!(whole >= -2147483648.0L && whole <= 2147483647.0L))
        throw FloatInvalidOperationError();
    return static_cast<std::int32_t>(whole);
}

// Rounds to the nearest integer, halves to the even neighbour. A value whose nearest
// integer lies outside the 32-bit range (or a NaN) is an invalid operation.
inline std::int32_t RoundToInt32(long double value)
{
    // std::nearbyint follows the current rounding mode, which this program never changes
    // from round-to-nearest-even.
    const long double nearest = std::nearbyint(value);
    if (!(nearest >= -2147483648.0L && nearest <= 2147483647.0L))
        throw FloatInvalidOperationError();
    return static_cast<std::int32_t>(nearest);
}

} // namespace varnel
