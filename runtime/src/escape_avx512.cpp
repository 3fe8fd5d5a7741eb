// The escape counts' vector path on AVX-512: eight doubles a vector, the
// lanes still going kept as a mask register. This source alone is compiled
// for AVX-512; nothing here runs unless the processor has it.
#include <immintrin.h>

#include "escape_kernel.h"

namespace tinydesk {

namespace {
struct Avx512 {
    static constexpr int lanes = 8;
    static constexpr int in_flight = 4;
    using real = __m512d;
    using mask = __mmask8;
    static real broadcast(double value) { return _mm512_set1_pd(value); }
    static real load(const double* values) { return _mm512_loadu_pd(values); }
    static real add(real a, real b) { return _mm512_add_pd(a, b); }
    static real sub(real a, real b) { return _mm512_sub_pd(a, b); }
    static real mul(real a, real b) { return _mm512_mul_pd(a, b); }
    static real round_to_f32(real value) { return _mm512_cvtps_pd(_mm512_cvtpd_ps(value)); }
    static mask outside(real size) { return _mm512_cmp_pd_mask(size, _mm512_set1_pd(4.0), _CMP_GT_OQ); }
    static mask without(mask going, mask escaped) { return static_cast<mask>(going & ~escaped); }
    static bool none(mask going) { return going == 0; }
    static real count(real n, mask going) { return _mm512_mask_add_pd(n, going, n, _mm512_set1_pd(1.0)); }
    static mask first(int here) { return static_cast<mask>((1u << here) - 1); }
    // A masked store: the lanes past `here` are neither written nor read.
    static void store(real n, std::int32_t* out, int here) {
        const __m512i counts = _mm512_castsi256_si512(_mm512_cvtpd_epi32(n));
        _mm512_mask_storeu_epi32(out, static_cast<__mmask16>((1u << here) - 1), counts);
    }
};
}  // namespace

EscapeColumnsRoutine escape_columns_avx512(bool julia, EscapeStorage storage) {
    return escape_columns_routine<Avx512>(julia, storage);
}

}  // namespace tinydesk
