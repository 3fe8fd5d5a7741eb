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

constexpr int width = 640, height = 480;
// A frame's random draws (0 to 64), made column by column as the pixels are
// visited and kept by row, so that each row is then written in one sweep.
std::uint8_t noise[height][width];
// The columns' cr and the rows' ci of the frame, held as the doubles the
// iteration computes with.
double column_cr[width];
double row_ci[height];
bool has_avx;

// One point of the fractal, step by step: true when it escapes within 24 steps.
bool escapes(float point_r, float point_i, float start_i) {
    zr = 0.0f;
    zi = start_i;
    for (n = 1; n <= 24; ++n) {
        nr = static_cast<float>(static_cast<double>(zr) * zr - static_cast<double>(zi) * zi + point_r);
        ni = static_cast<float>(static_cast<double>(zr) * 2.0 * zi + point_i);
        if (static_cast<double>(nr) * nr + static_cast<double>(ni) * ni > 4.0) return true;
        zr = nr;
        zi = ni;
    }
    return false;
}

// The same steps for sixteen neighbouring pixels of a row at once, with the
// same double operations in the same order and the same rounding to f32, so
// every pixel comes out as escapes() gives it. Bit k set: pixel k is inside.
__attribute__((target("avx"))) unsigned inside_sixteen(const double* point_r, double point_i, double start_i) {
    constexpr int groups = 4;
    const __m256d two = _mm256_set1_pd(2.0), four = _mm256_set1_pd(4.0);
    const __m256d c_i = _mm256_set1_pd(point_i);
    __m256d c_r[groups], z_r[groups], z_i[groups], out[groups];
#pragma GCC unroll 4
    for (int g = 0; g < groups; ++g) {
        c_r[g] = _mm256_loadu_pd(point_r + 4 * g);
        z_r[g] = _mm256_setzero_pd();
        z_i[g] = _mm256_set1_pd(start_i);
        out[g] = _mm256_setzero_pd();
    }
    for (int step = 1; step <= 24; ++step) {
        __m256d all_out = _mm256_castsi256_pd(_mm256_set1_epi64x(-1));
#pragma GCC unroll 4
        for (int g = 0; g < groups; ++g) {
            __m256d next_r = _mm256_add_pd(_mm256_sub_pd(_mm256_mul_pd(z_r[g], z_r[g]), _mm256_mul_pd(z_i[g], z_i[g])), c_r[g]);
            next_r = _mm256_cvtps_pd(_mm256_cvtpd_ps(next_r));
            __m256d next_i = _mm256_add_pd(_mm256_mul_pd(_mm256_mul_pd(z_r[g], two), z_i[g]), c_i);
            next_i = _mm256_cvtps_pd(_mm256_cvtpd_ps(next_i));
            const __m256d size = _mm256_add_pd(_mm256_mul_pd(next_r, next_r), _mm256_mul_pd(next_i, next_i));
            // Ordered: a NaN never escapes.
            out[g] = _mm256_or_pd(out[g], _mm256_cmp_pd(size, four, _CMP_GT_OQ));
            all_out = _mm256_and_pd(all_out, out[g]);
            z_r[g] = next_r;
            z_i[g] = next_i;
        }
        if (_mm256_movemask_pd(all_out) == 0xF) break;
    }
    unsigned escaped = 0;
#pragma GCC unroll 4
    for (int g = 0; g < groups; ++g) escaped |= static_cast<unsigned>(_mm256_movemask_pd(out[g])) << (4 * g);
    return ~escaped & 0xFFFFu;
}

// A Colour as a direct write stores it in an X8R8G8B8 pixel: bits 24 to 31 go
// into green, and a negative value sets red to 255.
std::uint32_t direct_pixel(Colour colour) {
    const auto c = static_cast<std::uint32_t>(colour);
    std::uint32_t red = c & 0xFFu;
    const std::uint32_t green = ((c >> 8) | (c >> 24)) & 0xFFu;
    const std::uint32_t blue = (c >> 16) & 0xFFu;
    if (colour < 0) red = 0xFFu;
    return red << 16 | green << 8 | blue;
}

// Noise and fractal over the whole back buffer. The pixel loops count with
// their own counters: nothing reads x and y between here and the line figure,
// which sets them first.
void draw_fractal() {
    // Noise: one draw a pixel, in the order x then y.
    for (int column = 0; column < width; ++column) {
        for (int line = 0; line < height; ++line) noise[line][column] = static_cast<std::uint8_t>(random_int(64));
    }
    // A and B are the same for every pixel of a frame.
    A = round_to_int(std::sin(static_cast<double>(t)) * K);
    if (T >= 0 && T < 152) {
        B = round_to_int(std::cos(static_cast<double>(t)) * K);
    } else if (T > 152 && T < 393) {
        B = A;
    }
    const float start_i = static_cast<float>(t / 21.0);
    for (int column = 0; column < width; ++column) {
        column_cr[column] = static_cast<float>(static_cast<double>(column - K) / A);
    }
    for (int line = 0; line < height; ++line) row_ci[line] = static_cast<float>(static_cast<double>(line - K) / B);

    std::uint8_t* buffer = draw_get_pixel_buffer();
    const int pitch = draw_get_row_pitch();
    if (buffer == nullptr) return;
    for (int line = 0; line < height; ++line) {
        auto* row = reinterpret_cast<std::uint32_t*>(buffer + static_cast<std::ptrdiff_t>(line) * pitch);
        // Blue noise everywhere, its component 64 to 128.
        for (int column = 0; column < width; ++column) row[column] = direct_pixel((64 + noise[line][column]) << 16);
        // Then the points that do not escape, in their own colour.
        ci = static_cast<float>(row_ci[line]);
        for (int first = 0; first < width; first += 16) {
            unsigned inside = 0;
            if (has_avx) {
                inside = inside_sixteen(column_cr + first, ci, start_i);
            } else {
                for (int k = 0; k < 16; ++k) {
                    cr = static_cast<float>(column_cr[first + k]);
                    if (!escapes(cr, ci, start_i)) inside |= 1u << k;
                }
            }
            for (; inside != 0; inside &= inside - 1) {
                const int column = first + __builtin_ctz(inside);
                row[column] = direct_pixel(draw_rgb(column ^ line, 96, (column * line) / 740));
            }
        }
    }
}

// 256 lines between two turning squares, all in the frame's colour.
void draw_line_figure() {
    const Colour colour = round_to_int(static_cast<double>(K) * t * 4.0);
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
            draw_put_text(255, 255, "END", A);
        }
        draw_end();
        screen_flip(1);
        if (T > 826) break;
    }

    ProgramEnd();
}
