// Mathematical figures and demonstrations: midi-fractal-show
//
// A timed show of about 83 seconds on a 640 x 480 full screen, played to the
// system's MIDI tune. Every frame covers the screen with blue noise and draws
// over it a quadratic escape-time fractal whose axes stretch and flip with the
// sine and cosine of a frame counter. The time since start picks the phase:
// the fractal alone, then with a turning figure of 256 lines, then with the
// word "END"; after that the show ends by itself. It takes no input.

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
std::int32_t x, y;   // a column and a row; the line figure's first end point
std::int32_t n;      // step counter; the line figure's line number
std::int32_t x2;     // the line figure's second x
float f;             // the line figure's angle
float cz, sz;        // cos f and sin f
std::int32_t p;      // 0 for the show's very first line, 150 after it
const Text midi_file = "c:\\windows\\media\\onestop.mid";

// The columns' cr and the rows' ci of a frame, the f32 values held as doubles.
double column_cr[640];
double row_ci[480];
// A point escapes when one of its 24 steps from z = start_i i, z stored as
// f32 after each step, leaves radius 2.
const EscapeRule escape_rule{EscapeStorage::f32, 24};
std::int32_t counts[640 * 480];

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
    for (x = 0; x <= 639; ++x) column_cr[x] = static_cast<float>(static_cast<double>(x - K) / A);
    // Each column plotted as soon as its counts are in; the pixel's place is
    // held in locals, which stay in registers.
    escape_mandelbrot(escape_rule, {column_cr, 640, row_ci, 480}, 0.0, start_i, counts, [](int first_column, int end_column) {
        for (int px = first_column; px <= end_column - 1; ++px) {
            // The column's noise, drawn at once.
            std::int32_t noise[480];
            random_ints(64, noise, 480);
            for (int py = 0; py <= 479; ++py) {
                // Blue noise, its component 64 to 128; over it a point that does
                // not escape, in its own colour.
                draw_set_pixel(px, py, (64 + noise[py]) << 16);
                if (counts[px * 480 + py] == 24) draw_set_pixel(px, py, draw_rgb(px ^ py, 96, (px * py) / 740));
            }
        }
    });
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
