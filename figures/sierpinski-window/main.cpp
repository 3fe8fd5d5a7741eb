// Mathematical figures: sierpinski-window
//
// Sierpinski bit patterns painted straight into a resizable 800 x 600 window,
// pass after pass without end. Each pass draws three random values and a
// random background colour, paints the window column by column in that
// colour and, for every pixel, tests the bitwise AND of its column and row
// against the column, the row and a counter, plotting that pixel, a mirrored
// one or a shifted one. Resizing the window sizes the next pass; closing it
// ends the program at once, in the middle of a pass.

#include <cstdint>

#include "tinydesk/tinydesk.h"

using namespace tinydesk;

namespace {
std::int32_t W, H;     // the client area, read at the start of each pass
std::int32_t r, g, b;  // the pass's random values, 0 to 255
std::int32_t c;        // the pass's background colour
std::int32_t x, y;     // the column and the row being tested
std::int32_t v;        // x AND y
std::int32_t k;        // the counter of the two inner loops
}  // namespace

int main() {
    ProgramStart();

    // Set-up: the window, and the one drawing that every pass paints through.
    if (window_open(0, 0, 0, 800, 600, "Glint Jab Sierpinski Triangles", 0x00CC0001) == 0) ProgramEnd();
    draw_begin(window_get_canvas(0));

    // Passes for ever: only the close request, taken once a column, ends them.
    for (;;) {
        W = window_get_width(0);
        H = window_get_height(0);
        r = random_int(255);
        g = random_int(255);
        b = random_int(255);
        c = random_int(0xFFFFFF);
        // A window with no columns still listens for its close request once a pass.
        if (W < 1 && event_wait(0) == event_close) ProgramEnd();
        for (x = 0; x <= W - 1; ++x) {
            if (event_wait(0) == event_close) ProgramEnd();
            draw_segment(x, 0, x, H, c);
            for (y = 0; y <= H - 1; ++y) {
                v = x & y;
                if (r < g && v == x) draw_set_pixel(x, y, draw_rgb(r, g, b));
                if (g < b && v == y) draw_set_pixel(W - x, y, draw_rgb(g, b, r));
                // Of the counter's turns 0 to b only the one with k = v plots.
                if (b < c && v <= b) {
                    k = v;
                    if (r & 1) {
                        draw_set_pixel(x - k, H - y, c);
                    } else {
                        draw_set_pixel(x - k, y, c);
                    }
                }
                // Of the turns b / 3 to 255 likewise.
                if (b / 3 <= v && v <= 255) {
                    k = v;
                    if (g & 1) {
                        draw_set_pixel(W - x, y, draw_rgb(k, r, g));
                    } else {
                        draw_set_pixel(x, H - y, draw_rgb(g, k, r));
                    }
                }
            }
        }
    }
}
