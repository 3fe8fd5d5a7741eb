// The escape counts' vector path on AVX: four doubles a vector. This source
// alone is compiled for AVX; nothing here runs unless the processor has it.
#include <immintrin.h>

#include "escape_kernel.h"

namespace tinydesk {

namespace {
struct Avx {
    static constexpr int lanes = 4;
    static constexpr int in_flight = 4;
    using real = __m256d;
    using mask = __m256d;
    static real broadcast(double value) { return _mm256_set1_pd(value); }
    static real load(const double* values) { return _mm256_loadu_pd(values); }
    static real add(real a, real b) { return _mm256_add_pd(a, b); }
    static real sub(real a, real b) { return _mm256_sub_pd(a, b); }
    static real mul(real a, real b) { return _mm256_mul_pd(a, b); }
    static real round_to_f32(real value) { return _mm256_cvtps_pd(_mm256_cvtpd_ps(value)); }
    static mask outside(real size) { return _mm256_cmp_pd(size, _mm256_set1_pd(4.0), _CMP_GT_OQ); }
    static mask without(mask going, mask escaped) { return _mm256_andnot_pd(escaped, going); }
    static bool none(mask going) { return _mm256_movemask_pd(going) == 0; }
    static real count(real n, mask going) { return _mm256_add_pd(n, _mm256_and_pd(going, _mm256_set1_pd(1.0))); }
    static mask first(int here) {
        static const std::int64_t ones_then_zeros[8] = {-1, -1, -1, -1, 0, 0, 0, 0};
        return _mm256_loadu_pd(reinterpret_cast<const double*>(ones_then_zeros + 4 - here));
    }
    // A masked store: the lanes past `here` are neither written nor read.
    static void store(real n, std::int32_t* out, int here) {
        static const std::int32_t ones_then_zeros[8] = {-1, -1, -1, -1, 0, 0, 0, 0};
        const __m128i lanes_here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(ones_then_zeros + 4 - here));
        _mm_maskstore_ps(reinterpret_cast<float*>(out), lanes_here, _mm_castsi128_ps(_mm256_cvtpd_epi32(n)));
    }
};
}  // namespace

EscapeColumnsRoutine escape_columns_avx(bool julia, EscapeStorage storage) {
    return escape_columns_routine<Avx>(julia, storage);
}

}  // namespace tinydesk
