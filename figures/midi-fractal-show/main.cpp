// Mathematical figures and demonstrations: midi-fractal-show
//
// A timed show of about 83 seconds on a 640 x 480 full screen, played to the
// system's MIDI tune. Every frame covers the screen with blue noise and draws
// over it a quadratic escape-time fractal whose axes stretch and flip with the
// sine and cosine of a frame counter. The time since start picks the phase:
// the fractal alone, then with a turning figure of 256 lines, then with the
// word "END"; after that the show ends by itself. It takes no input.

#include <immintrin.h>

#include <cmath>
#include <cstdint>

#include "tinydesk/tinydesk.h"

using namespace tinydesk;

namespace {
win32::DWORD start;  // timeGetTime before anything else
std::int32_t T;      // show time in tenths of a second
float t;             // frame counter in radians
std::int32_t K;      // 255: centre, amplitude, last line, divisor, far ends, text position
std::int32_t A;      // horizontal divisor of the fractal, colour of "END"
std::int32_t B;      // vertical divisor; the line figure's second y as well
std::int32_t x, y;   // the pixel; the line figure's first end point
float cr, ci;        // the pixel's point c
float zr, zi;        // the iterated value
float nr, ni;        // the next value
std::int32_t n;      // step counter; the line figure's line number
std::int32_t x2;     // the line figure's second x
float f;             // the line figure's angle
float cz, sz;        // cos f and sin f
std::int32_t p;      // 0 for the show's very first line, 150 after it
const Text midi_file = "c:\\windows\\media\\onestop.mid";

// The rows' ci of a frame, held as the doubles the steps compute with.
double row_ci[480];
bool has_avx;

// One point c = cr + ci i, step by step from z = start_i i: true when it
// escapes within 24 steps.
bool escapes(float point_r, float point_i, float start_i) {
    zr = 0.0f;
    zi = start_i;
    for (n = 1; n <= 24; ++n) {
        nr = static_cast<float>(static_cast<double>(zr) * zr - static_cast<double>(zi) * zi + point_r);
        ni = static_cast<float>(static_cast<double>(zr) * 2.0f * zi + point_i);
        // From the stored f32 values; a NaN is not greater and never escapes.
        if (static_cast<double>(nr) * nr + static_cast<double>(ni) * ni > 4.0f) return true;
        zr = nr;
        zi = ni;
    }
    return false;
}

// The same steps for sixteen points of a column at once (one cr, sixteen ci),
// with the same double operations in the same order, rounded to f32 in the
// same places, so each point comes out as escapes() gives it. Four vectors of
// four are kept in flight because one alone waits on its own latency.
// Bit k set: point k does not escape.
__attribute__((target("avx"))) unsigned sixteen_inside(double point_r, const double* point_i, double start_i) {
    const __m256d two = _mm256_set1_pd(2.0), four = _mm256_set1_pd(4.0);
    const __m256d c_r = _mm256_set1_pd(point_r);
    __m256d c_i[4], z_r[4], z_i[4], escaped[4];
    for (int g = 0; g < 4; ++g) {
        c_i[g] = _mm256_loadu_pd(point_i + 4 * g);
        z_r[g] = _mm256_setzero_pd();
        z_i[g] = _mm256_set1_pd(start_i);
        escaped[g] = _mm256_setzero_pd();
    }
    unsigned escaped_bits = 0;
    for (int step = 1; step <= 24 && escaped_bits != 0xFFFFu; ++step) {
        escaped_bits = 0;
#pragma GCC unroll 4
        for (int g = 0; g < 4; ++g) {
            const __m256d r = _mm256_add_pd(_mm256_sub_pd(_mm256_mul_pd(z_r[g], z_r[g]), _mm256_mul_pd(z_i[g], z_i[g])), c_r);
            const __m256d i = _mm256_add_pd(_mm256_mul_pd(_mm256_mul_pd(z_r[g], two), z_i[g]), c_i[g]);
            z_r[g] = _mm256_cvtps_pd(_mm256_cvtpd_ps(r));
            z_i[g] = _mm256_cvtps_pd(_mm256_cvtpd_ps(i));
            const __m256d size = _mm256_add_pd(_mm256_mul_pd(z_r[g], z_r[g]), _mm256_mul_pd(z_i[g], z_i[g]));
            // Ordered: a NaN is not greater. A point that escaped stays escaped.
            escaped[g] = _mm256_or_pd(escaped[g], _mm256_cmp_pd(size, four, _CMP_GT_OQ));
            escaped_bits |= static_cast<unsigned>(_mm256_movemask_pd(escaped[g])) << (4 * g);
        }
    }
    return ~escaped_bits & 0xFFFFu;
}

// Noise and fractal, column by column and down each column as the pixels are
// visited. A and B are the same for every pixel of a frame.
void draw_fractal() {
    A = round_to_int(std::sin(static_cast<double>(t)) * K);
    if (T >= 0 && T < 152) {
        B = round_to_int(std::cos(static_cast<double>(t)) * K);
    } else if (T > 152 && T < 393) {
        B = A;
    }
    const float start_i = static_cast<float>(static_cast<double>(t) / 21.0f);
    for (y = 0; y <= 479; ++y) row_ci[y] = static_cast<float>(static_cast<double>(y - K) / B);
    for (x = 0; x <= 639; ++x) {
        // Blue noise, its component 64 to 128.
        for (y = 0; y <= 479; ++y) draw_set_pixel(x, y, (64 + random_int(64)) << 16);
        cr = static_cast<float>(static_cast<double>(x - K) / A);
        // Then the points that do not escape, in their own colour.
        for (int first = 0; first <= 479; first += 16) {
            unsigned inside = 0;
            if (has_avx) {
                inside = sixteen_inside(cr, row_ci + first, start_i);
            } else {
                for (int k = 0; k < 16; ++k) {
                    ci = static_cast<float>(row_ci[first + k]);
                    if (!escapes(cr, ci, start_i)) inside |= 1u << k;
                }
            }
            for (; inside != 0; inside &= inside - 1) {
                y = first + __builtin_ctz(inside);
                draw_set_pixel(x, y, draw_rgb(x ^ y, 96, (x * y) / 740));
            }
        }
    }
}

// 256 lines between two turning squares, all in the frame's colour.
void draw_line_figure() {
    const Colour colour = round_to_int(static_cast<double>(K) * t * 4.0f);
    for (n = 0; n <= K; ++n) {
        cz = static_cast<float>(std::cos(static_cast<double>(f)));
        sz = static_cast<float>(std::sin(static_cast<double>(f)));
        x = round_to_int(p - 100.0 * std::sin(n + 100.0 * cz));
        x2 = round_to_int(K + p + p * std::sin(n + p * static_cast<double>(cz)));
        y = round_to_int(p - 100.0 * std::cos(n + 100.0 * sz));
        B = round_to_int(K + p * std::cos(n + p * static_cast<double>(sz)));
        p = 150;
        draw_segment(x, y, x2, B, colour);
    }
    f = static_cast<float>(t / static_cast<double>(K));
}
}  // namespace

int main() {
    ProgramStart();

    // Set-up: the clock first, so loading and opening count as show time.
    start = win32::timeGetTime();
    movie_init();
    movie_load(0, midi_file);
    K = 255;
    screen_init();
    if (screen_open(640, 480, 32, "") == 0) ProgramEnd();
    // The music plays on by itself while the frames are drawn.
    movie_play(0, 0);
    has_avx = __builtin_cpu_supports("avx");

    // Frame loop: noise and fractal, then the phase's figure, until the show time is up.
    for (;;) {
        draw_begin(screen_get_canvas());
        T = static_cast<std::int32_t>(win32::timeGetTime() - start) / 100;
        t = static_cast<float>(static_cast<double>(t) + 0.05f);
        draw_fractal();
        if (T > 393 && T < 665) {
            draw_line_figure();
        } else if (T > 665 && T < 826) {
            draw_set_mode(1);
            draw_put_text(K, K, "END", A);
        }
        draw_end();
        screen_flip(1);
        if (T > 826) break;
    }

    ProgramEnd();
}
