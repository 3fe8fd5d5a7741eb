/*
 * Arithmetic helpers that fix a result where plain C++ has none: 64-bit products wrap, and
 * out-of-range shifts and remainders by zero give 0.
 */
#include "tinydesk/math.h"

#include <cmath>
#include <emmintrin.h>

namespace tinydesk {

float math_pow(float x, float y) { return static_cast<float>(std::pow(static_cast<double>(x), static_cast<double>(y))); }

float math_atan(double x) { return static_cast<float>(std::atan(x)); }

// Truncates toward zero: -2.7 gives -2. NaN and values out of range give INT32_MIN.
std::int32_t math_to_int(double value) { return _mm_cvttsd_si32(_mm_set_sd(value)); }

std::int64_t math_mul64(std::int64_t a, std::int64_t b) {
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) * static_cast<std::uint64_t>(b));
}

std::int64_t math_mod64(std::int64_t a, std::int64_t b) {
    // The lowest 64-bit value % -1 overflows, though the remainder is 0.
    if (b == 0 || (b == -1)) return 0;
    return a % b;
}

std::int64_t math_shl64(std::int64_t value, int bits) {
    if (bits < 0 || bits > 63) return 0;
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(value) << bits);
}

}  // namespace tinydesk
