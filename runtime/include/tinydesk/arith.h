// The arithmetic rules every program follows.
#pragma once

#include <cstdint>
#include <emmintrin.h>

namespace tinydesk {

// A float stored into an integer: nearest, ties to even; NaN, infinities and
// values outside the 32-bit range give -2147483648 (what SSE does).
inline std::int32_t round_to_int(double value) {
    return _mm_cvtsd_si32(_mm_set_sd(value));
}

// 32-bit integer arithmetic wraps.
inline std::int32_t wrap_add(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
inline std::int32_t wrap_sub(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}
inline std::int32_t wrap_mul(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}

}  // namespace tinydesk
