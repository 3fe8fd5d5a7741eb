// Mathematical figures: stretch-mandelbrot
//
// The Mandelbrot set on a 640 x 480 full screen whose horizontal scale
// follows the sine and whose vertical scale follows the cosine of an angle
// that grows every frame, so the figure is squeezed, stretched and mirrored
// in turn. Its inside changes colour with the cosine; everything outside is
// fresh blue noise each frame. It ends by itself after 200 frames.

#include <cmath>
#include <cstdint>

#include "tinydesk/tinydesk.h"

using namespace tinydesk;

namespace {
float a;              // the angle in radians
std::int32_t blue;    // the blue component of the inside colour
std::int32_t x, y;    // a column and a row of the picture
std::int32_t k;       // the inside colour's red and green

// What a frame computes once per column and once per row: the same values
// the per-pixel formulas give, since they depend on x alone or y alone.
double column_cr[640];
double row_ci[480];

// The escape test of a pixel: 32 steps from z = 0, z stored as f32 after each
// step and the test made on the step's double result. The pixel is inside
// when none of its steps escapes.
const EscapeRule inside_rule{EscapeStorage::f32_tested_before, 32};
std::int32_t counts[640 * 480];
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
        // Each column plotted as soon as its counts are in; the pixel and its
        // colour are held in locals, which stay in registers.
        const Colour inside = draw_rgb(k, k, blue);
        escape_mandelbrot(inside_rule, {column_cr, 640, row_ci, 480}, 0.0, 0.0, counts, [inside](int first_column, int end_column) {
            for (int px = first_column; px <= end_column - 1; ++px) {
                // The noise is drawn for every pixel, inside or not: a column's
                // draws at once.
                std::int32_t noise[480];
                random_ints(128, noise, 480);
                for (int py = 0; py <= 479; ++py) {
                    Colour colour = (noise[py] + 64) << 16;
                    if (counts[px * 480 + py] == 32) colour = inside;
                    draw_set_pixel(px, py, colour);
                }
            }
        });
        draw_end();
        a = static_cast<float>(static_cast<double>(a) + static_cast<double>(0.05f));
        screen_flip(1);
        if (a > 10.0f) break;
    }

    ProgramEnd();
}
