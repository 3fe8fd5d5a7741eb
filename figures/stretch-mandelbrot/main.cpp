// Mathematical figures: stretch-mandelbrot
//
// The Mandelbrot set on a 640 x 480 full screen whose horizontal scale
// follows the sine and whose vertical scale follows the cosine of an angle
// that grows every frame, so the figure is squeezed, stretched and mirrored
// in turn. Its inside changes colour with the cosine; everything outside is
// fresh blue noise each frame. It ends by itself after 200 frames.

#include <immintrin.h>

#include <cmath>
#include <cstdint>

#include "tinydesk/tinydesk.h"

using namespace tinydesk;

namespace {
float a;              // the angle in radians
std::int32_t blue;    // the blue component of the inside colour
std::int32_t x, y;    // the pixel being computed
Colour colour;        // its colour
float cr, ci;         // the point c it shows
float zr, zi;         // the iterated z
double nr, ni;        // the next z, before it is narrowed
std::int32_t n;       // the step counter
std::int32_t k;       // the inside colour's red and green

// What a frame computes once per column and once per row: the same values
// the per-pixel formulas give, since they depend on x alone or y alone.
float column_cr[640];
float row_ci[480];
Colour noise[480];
bool inside[480];

// The escape test of the pixel at (cr, ci): true when none of its 32 steps escapes.
bool stays_inside() {
    zr = 0;
    zi = 0;
    n = 0;
    while (n <= 31) {
        nr = static_cast<double>(zr) * zr - static_cast<double>(zi) * zi + cr;
        ni = static_cast<double>(zr) * 2.0 * zi + ci;
        if (nr * nr + ni * ni > 4.0) return false;
        zr = static_cast<float>(nr);
        zi = static_cast<float>(ni);
        n = n + 1;
    }
    return true;
}

// The same test for a whole column, four rows to a vector: lane by lane the
// same IEEE operations in the same order as stays_inside, so the answers are
// its answers. A lane that has escaped computes on harmlessly until all four
// have.
__attribute__((target("avx"))) void column_inside_avx() {
    const __m256d two = _mm256_set1_pd(2.0), four = _mm256_set1_pd(4.0);
    const __m256d cr4 = _mm256_set1_pd(cr);
    for (int top = 0; top < 480; top += 4) {
        const __m256d ci4 = _mm256_cvtps_pd(_mm_loadu_ps(row_ci + top));
        __m256d zr4 = _mm256_setzero_pd(), zi4 = _mm256_setzero_pd(), escaped = _mm256_setzero_pd();
        for (int step = 0; step <= 31 && _mm256_movemask_pd(escaped) != 0xF; ++step) {
            const __m256d nr4 = _mm256_add_pd(_mm256_sub_pd(_mm256_mul_pd(zr4, zr4), _mm256_mul_pd(zi4, zi4)), cr4);
            const __m256d ni4 = _mm256_add_pd(_mm256_mul_pd(_mm256_mul_pd(zr4, two), zi4), ci4);
            const __m256d size = _mm256_add_pd(_mm256_mul_pd(nr4, nr4), _mm256_mul_pd(ni4, ni4));
            escaped = _mm256_or_pd(escaped, _mm256_cmp_pd(size, four, _CMP_GT_OQ));
            zr4 = _mm256_cvtps_pd(_mm256_cvtpd_ps(nr4));
            zi4 = _mm256_cvtps_pd(_mm256_cvtpd_ps(ni4));
        }
        const int mask = _mm256_movemask_pd(escaped);
        for (int lane = 0; lane < 4; ++lane) inside[top + lane] = (mask >> lane & 1) == 0;
    }
}

// Asked before main, the processor's features must be read first.
const bool have_avx = (__builtin_cpu_init(), __builtin_cpu_supports("avx"));

// Which pixels of column x, at cr, are inside.
void column_inside() {
    if (have_avx) {
        column_inside_avx();
        return;
    }
    for (y = 0; y <= 479; ++y) {
        ci = row_ci[y];
        inside[y] = stays_inside();
    }
}
}  // namespace

int main() {
    ProgramStart();

    // Set-up: the full screen.
    screen_init();
    if (screen_open(640, 480, 32, "") == 0) ProgramEnd();
    blue = 255;

    // Frame loop: every pixel anew, noise outside the set.
    for (;;) {
        draw_begin(screen_get_canvas());
        for (x = 0; x <= 639; ++x)
            column_cr[x] = static_cast<float>((x - 320.0) / (std::sin(static_cast<double>(a)) * 200.0));
        for (y = 0; y <= 479; ++y)
            row_ci[y] = static_cast<float>((y - 240.0) / (std::cos(static_cast<double>(a)) * 200.0));
        k = round_to_int(std::cos(static_cast<double>(a)) * 200.0);
        for (x = 0; x <= 639; ++x) {
            // The noise is drawn for every pixel, inside or not, in the pixels' order.
            for (y = 0; y <= 479; ++y) noise[y] = (random_int(128) + 64) << 16;
            cr = column_cr[x];
            column_inside();
            for (y = 0; y <= 479; ++y) {
                colour = inside[y] ? draw_rgb(k, k, blue) : noise[y];
                draw_set_pixel(x, y, colour);
            }
        }
        draw_end();
        a = static_cast<float>(static_cast<double>(a) + static_cast<double>(0.05f));
        screen_flip(1);
        if (a > 10.0f) break;
    }

    ProgramEnd();
}
