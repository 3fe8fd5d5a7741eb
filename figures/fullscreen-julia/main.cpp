// Mathematical figures: fullscreen-julia
//
// The filled Julia set of z -> z * z + c on an 800 x 600 full screen, in
// single precision, plotted again only after a key has changed the view. Each
// pixel's colour is the fourth power of the number of steps (at most 128)
// that stayed within radius 2, written straight into the screen's buffer. A
// and Z zoom in and out, S and X move c up and down the imaginary axis, D and
// C along the real axis, the arrow keys pan; a held key acts on every pass,
// and only the first pressed key in that order acts. Escape ends it.

#include <cstdint>

#include "tinydesk/tinydesk.h"

using namespace tinydesk;

namespace {
// The view: zoom, the constant c = cr + ci i and the pan offsets.
float zoom;
float cr, ci;
float ox, oy;
constexpr float c_step = 0.001f;

int x, y;  // a column and a row of the view
int n;     // an escape count, 0 to 128

int W, H;    // the picture's size
int W2, H2;  // and its halves
int redraw;  // set by every key action
int quit;    // set by Escape
// The scales and offsets of the pixels, worked out at the start of each redraw.
float sx, sy, offx, offy;

// The colour of each escape count, worked out once: n to the fourth as
// math_pow gives it, rounded to an integer.
Colour colour_of[129];

// A pixel's start point has a real part that depends on x alone and an
// imaginary part that depends on y alone: the per-pixel formulas, worked out
// once a column and once a row each redraw, give every pixel the same values.
// The points are f32 values; z is stored as f32 after every step.
double column_zr[800];
double row_zi[600];
std::int32_t counts[800 * 600];  // the escape counts, row by row
const EscapeRule julia_rule{EscapeStorage::f32, 128};
}  // namespace

int main() {
    ProgramStart();

    // Set-up: the view at start, then the full screen.
    screen_init();
    keyboard_init();
    zoom = 1.0f;
    cr = -0.72f;
    ci = 0.26015f;
    W = 800;
    H = 600;
    W2 = W / 2;
    H2 = H / 2;
    ox = static_cast<float>(W2);
    oy = static_cast<float>(H2);
    for (n = 0; n <= 128; ++n) colour_of[n] = round_to_int(math_pow(static_cast<float>(n), 4.0f));
    // Without the screen there is nothing to show and no Escape to read.
    if (screen_open(800, 600, 32, "") == 0) ProgramEnd();
    redraw = 1;

    for (;;) {
        keyboard_examine();

        if (redraw == 1) {
            sx = zoom * 400.0;
            sy = zoom * 300.0;
            offx = (static_cast<double>(ox) - 400) * (1.0 / 800);
            offy = (static_cast<double>(oy) - 300) * (1.0 / 600);
            draw_begin(screen_get_canvas());
            for (y = 0; y <= H - 1; ++y) row_zi[y] = static_cast<float>((y - H2) / static_cast<double>(sy) + offy);
            for (x = 0; x <= W - 1; ++x) column_zr[x] = static_cast<float>((x - W2) / static_cast<double>(sx) + offx);
            // Row by row, each row left to right, as the screen's buffer lies
            // (no one sees it before the flip, so the order changes nothing),
            // each row plotted as soon as its counts are in. The pixel's place
            // is held in locals, which stay in registers.
            escape_julia(julia_rule, {column_zr, W, row_zi, H, EscapeOrder::by_rows}, cr, ci, counts,
                         [](int first_row, int end_row) {
                             for (int py = first_row; py <= end_row - 1; ++py) {
                                 const std::int32_t* const row_counts = counts + py * W;
                                 for (int px = 0; px <= W - 1; ++px) draw_set_pixel(px, py, colour_of[row_counts[px]]);
                             }
                         });
            draw_end();
            screen_flip(1);
            screen_clear(0);
            redraw = 0;
        }

        win32::Sleep(5);

        // At most one key a pass, for the state this pass's examination read.
        if (keyboard_is_down(scancode::a)) {
            zoom = zoom * 2.0;
            redraw = 1;
        } else if (keyboard_is_down(scancode::z)) {
            zoom = zoom / 2.0;
            redraw = 1;
        } else if (keyboard_is_down(scancode::s)) {
            ci = ci + static_cast<double>(c_step);
            redraw = 1;
        } else if (keyboard_is_down(scancode::x)) {
            ci = ci - static_cast<double>(c_step);
            redraw = 1;
        } else if (keyboard_is_down(scancode::d)) {
            cr = cr + static_cast<double>(c_step);
            redraw = 1;
        } else if (keyboard_is_down(scancode::c)) {
            cr = cr - static_cast<double>(c_step);
            redraw = 1;
        } else if (keyboard_is_down(scancode::right)) {
            ox = ox + 4.0 / zoom;
            redraw = 1;
        } else if (keyboard_is_down(scancode::left)) {
            ox = ox - 4.0 / zoom;
            redraw = 1;
        } else if (keyboard_is_down(scancode::up)) {
            oy = oy - 4.0 / zoom;
            redraw = 1;
        } else if (keyboard_is_down(scancode::down)) {
            oy = oy + 4.0 / zoom;
            redraw = 1;
        } else if (keyboard_is_down(scancode::escape)) {
            quit = 1;
            redraw = 1;
        }

        if (quit == 1) break;
    }

    ProgramEnd();
}
