// Mathematical figures: stretch-mandelbrot-esc
//
// The Mandelbrot set on a 640 x 480 full screen whose horizontal scale
// follows the sine and whose vertical scale follows the cosine of an angle
// that grows every frame, so the figure is squeezed, stretched and mirrored
// in turn. Its inside changes colour with the cosine; everything outside is
// fresh blue noise each frame. It runs until Escape is pressed.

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

// The same test for a whole column, four rows to a vector and four vectors
// at once: the same IEEE operations in the same order, lane by lane, so the
// answers are those of stays_inside. A lane that has escaped computes on
// harmlessly until its group is done.
constexpr int lanes = 16;

__attribute__((target("avx"))) void column_inside_avx() {
    const __m256d four = _mm256_set1_pd(4.0);
    const __m256d two = _mm256_set1_pd(2.0);
    const __m256d cr4 = _mm256_set1_pd(static_cast<double>(cr));
    for (int top = 0; top < 480; top += lanes) {
        __m256d zr4[4], zi4[4], ci4[4], out[4];
        for (int v = 0; v < 4; ++v) {
            ci4[v] = _mm256_cvtps_pd(_mm_loadu_ps(row_ci + top + 4 * v));
            zr4[v] = _mm256_setzero_pd();
            zi4[v] = _mm256_setzero_pd();
            out[v] = _mm256_setzero_pd();
        }
        for (int step = 0; step <= 31; ++step) {
            int all_out = 1;
            for (int v = 0; v < 4; ++v) {
                const __m256d nr4 =
                    _mm256_add_pd(_mm256_sub_pd(_mm256_mul_pd(zr4[v], zr4[v]), _mm256_mul_pd(zi4[v], zi4[v])), cr4);
                const __m256d ni4 = _mm256_add_pd(_mm256_mul_pd(_mm256_mul_pd(zr4[v], two), zi4[v]), ci4[v]);
                const __m256d size = _mm256_add_pd(_mm256_mul_pd(nr4, nr4), _mm256_mul_pd(ni4, ni4));
                out[v] = _mm256_or_pd(out[v], _mm256_cmp_pd(size, four, _CMP_GT_OQ));
                all_out &= _mm256_movemask_pd(out[v]) == 0xF;
                zr4[v] = _mm256_cvtps_pd(_mm256_cvtpd_ps(nr4));
                zi4[v] = _mm256_cvtps_pd(_mm256_cvtpd_ps(ni4));
            }
            if (all_out) break;
        }
        for (int v = 0; v < 4; ++v) {
            const int mask = _mm256_movemask_pd(out[v]);
            for (int lane = 0; lane < 4; ++lane) inside[top + 4 * v + lane] = (mask >> lane & 1) == 0;
        }
    }
}

const bool have_avx = __builtin_cpu_supports("avx");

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
        for (x = 0; x <= 639; ++x) column_cr[x] = static_cast<float>((x - 320.0) / (std::sin(static_cast<double>(a)) * 200.0));
        for (y = 0; y <= 479; ++y) row_ci[y] = static_cast<float>((y - 240.0) / (std::cos(static_cast<double>(a)) * 200.0));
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
        // Down now, or pressed since the last question: either ends it.
        if (win32::GetAsyncKeyState(0x1B) != 0) break;
    }

    ProgramEnd();
}
