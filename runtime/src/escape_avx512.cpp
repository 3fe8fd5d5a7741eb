// The escape counts' vector path on AVX-512: eight doubles a vector, the
// lanes still going kept as a mask register. This source alone is compiled
// for AVX-512; nothing here runs unless the processor has it.
#include <immintrin.h>

#include "escape_kernel.h"

namespace tinydesk {

namespace {
struct Avx512 {
    static constexpr int lanes = 8;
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
    static void store(real n, std::int32_t* out, int here) {
        alignas(32) std::int32_t counts[8];
        _mm256_store_si256(reinterpret_cast<__m256i*>(counts), _mm512_cvtpd_epi32(n));
        for (int lane = 0; lane < here; ++lane) out[lane] = counts[lane];
    }
};
}  // namespace

EscapeColumnRoutine escape_column_avx512(EscapeStorage storage) { return escape_column_routine<Avx512>(storage); }

}  // namespace tinydesk
