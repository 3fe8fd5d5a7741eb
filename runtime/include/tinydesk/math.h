// Math facility: power, arc tangent, integer part and 64-bit arithmetic.
#pragma once

#include <cstdint>

namespace tinydesk {

// x to the power y, computed in double precision and rounded to f32.
float math_pow(float x, float y);

// The arc tangent in radians, computed in double precision and rounded to f32.
float math_atan(double x);

// The integer part, truncated toward zero; out of range or NaN gives -2147483648.
std::int32_t math_to_int(double value);

// 64-bit product, remainder (truncating, 0 for a zero divisor) and left shift.
std::int64_t math_mul64(std::int64_t a, std::int64_t b);
std::int64_t math_mod64(std::int64_t a, std::int64_t b);
std::int64_t math_shl64(std::int64_t value, int bits);

}  // namespace tinydesk
