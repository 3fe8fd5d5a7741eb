// Pixel effects: xor-bump-light
//
// Bump mapping on a 640 x 480 full screen: a relief of grey XOR-pattern
// tiles lit by a green light that loops around the screen. Every pixel takes
// its brightness from a precomputed light spot, looked up at the pixel's
// offset from the light shifted by the relief's slope there. It shows exactly
// 501 frames and ends by itself.

#include <emmintrin.h>

#include <cmath>
#include <cstdint>

#include "tinydesk/tinydesk.h"

using namespace tinydesk;

namespace {
constexpr std::int32_t N = 512;  // light table size
constexpr std::int32_t W = 640;  // screen
constexpr std::int32_t H = 480;
constexpr std::int32_t CX = 320;  // centre of the light's path
constexpr std::int32_t CY = 240;
constexpr std::int32_t T = 64;  // tile size
constexpr float radius_x = 160.0f;
constexpr float radius_y = 120.0f;
constexpr float divisor = 2.0f;
constexpr float time_step = 0.1f;
constexpr float time_end = 50.0f;
constexpr float peak = 200.0f;
constexpr std::int32_t mask = 0x1FF;  // 9 bits: the spot repeats every 512 pixels

// (512, 512): green level of the light spot at (a - 256, b - 256), 0 to 200;
// a byte each, so that the frames find the table in the processor's cache.
Array<std::uint8_t> L;
Array<std::int32_t> R;  // (1000, 1000): the relief's grey colours, 0 beyond 640 x 512
// (480, 640): the relief's slope across and down at each lit pixel, (y, x)
// so that a row of pixels reads it in order. The relief never changes, so
// neither does its slope.
Array<std::int32_t> SX, SY;
Array<double> DX;       // (640): each column's offset from the light this frame, an f32 value
Array<std::int32_t> P;  // (640): where each pixel of the row being lit reads L
float t;                // time
float lx, ly;           // the light
std::int32_t i, j;      // table loops
float fx, fy, e;        // offset from the spot's centre and its brightness
std::int32_t k;         // tile
std::int32_t p, q;      // the tile's origin
std::int32_t c;         // a tile pixel's grey level

// Where row y's pixels read the light table, as places in L: v * 513 + u for
// L(v, u). u and v are the pixel's offset from the light shifted by the
// relief's slope, their low 9 bits, so that negative sums wrap as well. Four
// pixels at a time in the processor's paired doubles: each lane makes the
// same sums in the same order and rounds them as round_to_int does (nearest,
// ties to even), so the places are those of the one-pixel form, which takes
// the pixels left over.
void find_places(std::int32_t y, float dy) {
    const std::int32_t* across = &SX(y, 0);
    const std::int32_t* down = &SY(y, 0);
    const double* dx = DX.data();
    std::int32_t* place = P.data();
    const __m128d row_offset = _mm_set1_pd(static_cast<double>(dy)), centre = _mm_set1_pd(N / 2.0);
    const __m128i low_bits = _mm_set1_epi32(mask);
    // The low two of four slopes plus two offsets and the centre, rounded.
    auto rounded = [&](__m128i slopes, __m128d offsets) {
        return _mm_cvtpd_epi32(_mm_add_pd(_mm_add_pd(_mm_cvtepi32_pd(slopes), offsets), centre));
    };
    std::int32_t x = 1;
    for (; x + 3 <= W - 1; x += 4) {
        const __m128i slope_x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(across + x));
        const __m128i slope_y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(down + x));
        const __m128i u = _mm_and_si128(_mm_unpacklo_epi64(rounded(slope_x, _mm_loadu_pd(dx + x)),
                                                           rounded(_mm_srli_si128(slope_x, 8), _mm_loadu_pd(dx + x + 2))),
                                        low_bits);
        const __m128i v = _mm_and_si128(
            _mm_unpacklo_epi64(rounded(slope_y, row_offset), rounded(_mm_srli_si128(slope_y, 8), row_offset)), low_bits);
        // v * 513 + u
        const __m128i places = _mm_add_epi32(_mm_add_epi32(_mm_slli_epi32(v, 9), v), u);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(place + x), places);
    }
    for (; x <= W - 1; ++x) {
        const std::int32_t u = round_to_int(across[x] + dx[x] + N / 2.0) & mask;
        const std::int32_t v = round_to_int(down[x] + static_cast<double>(dy) + N / 2.0) & mask;
        place[x] = v * (N + 1) + u;
    }
}
}  // namespace

int main() {
    ProgramStart();

    // Set-up: the tables, then a 640 x 480 full screen (without it nothing can be shown).
    screen_init();
    if (screen_open(W, H, 32, "") == 0) ProgramEnd();
    if (runtime_array_alloc_multi(L, N, N) == 0) ProgramEnd();
    if (runtime_array_alloc_multi(R, 1000, 1000) == 0) ProgramEnd();
    if (runtime_array_alloc_multi(SX, H, W) == 0 || runtime_array_alloc_multi(SY, H, W) == 0) ProgramEnd();
    if (runtime_array_alloc(DX, W) == 0 || runtime_array_alloc(P, W) == 0) ProgramEnd();

    // The light spot: a cone, 200 at the centre, 0 from 128 pixels out.
    for (i = 0; i <= N; ++i) {
        for (j = 0; j <= N; ++j) {
            fx = static_cast<float>((j - N / 2.0) / (N / 4.0));
            fy = static_cast<float>((i - N / 2.0) / (N / 4.0));
            e = static_cast<float>(1 - std::sqrt(static_cast<double>(fx) * fx + static_cast<double>(fy) * fy));
            if (!(e > 0)) e = 0;
            L(j, i) = static_cast<std::uint8_t>(round_to_int(static_cast<double>(e) * peak));
        }
    }

    // The relief: 80 tiles of 64 x 64, ten to a row, eight rows.
    for (k = 0; k <= 79; ++k) {
        for (i = 0; i <= T - 1; ++i) {
            for (j = 0; j <= T - 1; ++j) {
                c = (j * 256 / T) ^ (i * 256 / T);
                R(j + p, i + q) = draw_rgb(c, c, c);
            }
        }
        p += T;
        if (p == W) {
            p = 0;
            q += T;
        }
    }

    // The slope, from whole 32-bit colours: modulo 512 their difference is
    // the grey levels' difference.
    for (std::int32_t y = 1; y <= H - 1; ++y) {
        for (std::int32_t x = 1; x <= W - 1; ++x) {
            SX(y, x) = wrap_sub(R(x + 1, y), R(x - 1, y));
            SY(y, x) = wrap_sub(R(x, y + 1), R(x, y - 1));
        }
    }

    for (;;) {
        screen_clear(0);
        t = static_cast<float>(static_cast<double>(t) + time_step);
        lx = static_cast<float>(CX + std::cos(static_cast<double>(t)) * radius_x);
        ly = static_cast<float>(CY + std::sin(t / static_cast<double>(divisor)) * radius_y);
        for (std::int32_t x = 1; x <= W - 1; ++x) DX[x] = static_cast<float>(x - static_cast<double>(lx));
        draw_begin(screen_get_canvas());
        // Column 0 and row 0 are never lit. A row's places in the light
        // table are found first, then its pixels set.
        for (std::int32_t y = 1; y <= H - 1; ++y) {
            // The row's offset from the light.
            find_places(y, static_cast<float>(y - static_cast<double>(ly)));
            // The spot is round, L(u, v) = L(v, u): read so that a row of
            // pixels goes along the table's rows.
            for (std::int32_t x = 1; x <= W - 1; ++x) draw_set_pixel(x, y, L[P[x]] << 8);
        }
        draw_end();
        screen_flip(1);
        if (t > time_end) break;
    }

    ProgramEnd();
}
