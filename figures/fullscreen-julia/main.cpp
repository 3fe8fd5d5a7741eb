// Mathematical figures: fullscreen-julia
//
// The filled Julia set of z -> z * z + c on an 800 x 600 full screen, in
// single precision, plotted again only after a key has changed the view. Each
// pixel's colour is the fourth power of the number of steps (at most 128)
// that stayed within radius 2, written straight into the screen's buffer. A
// and Z zoom in and out, S and X move c up and down the imaginary axis, D and
// C along the real axis, the arrow keys pan; a held key acts on every pass,
// and only the first pressed key in that order acts. Escape ends it.

#include "tinydesk/tinydesk.h"

using namespace tinydesk;

namespace {
// The view: zoom, the constant c = cr + ci i and the pan offsets.
float zoom;
float cr, ci;
float ox, oy;
constexpr float c_step = 0.001f;

int x, y;       // the pixel being plotted
float zr, zi;   // the current point
float pr, pi;   // the previous point
int n;          // the escape count, 0 to 128
Colour colour;

int W, H;    // the picture's size
int W2, H2;  // and its halves
int redraw;  // set by every key action
int quit;    // set by Escape
// The scales and offsets of the pixels, worked out at the start of each redraw.
float sx, sy, offx, offy;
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
            // Column by column, each column top to bottom.
            for (x = 0; x <= W - 1; ++x) {
                for (y = 0; y <= H - 1; ++y) {
                    zr = (x - W2) / static_cast<double>(sx) + offx;
                    zi = (y - H2) / static_cast<double>(sy) + offy;
                    n = 0;
                    while (n <= 127) {
                        pr = zr;
                        pi = zi;
                        zr = static_cast<double>(pr) * pr - static_cast<double>(pi) * pi + cr;
                        zi = static_cast<double>(pr) * 2 * pi + ci;
                        // A NaN sum is not greater than 4 and keeps counting.
                        if (static_cast<double>(zr) * zr + static_cast<double>(zi) * zi > 4.0) break;
                        n = n + 1;
                    }
                    colour = round_to_int(math_pow(static_cast<float>(n), 4.0f));
                    draw_set_pixel(x, y, colour);
                }
            }
            draw_end();
            screen_flip(1);
            screen_clear(0);
            redraw = 0;
        }

        win32::Sleep(5);

        // At most one key a pass, for the state this pass's examination read.
        if (keyboard_is_down(key::a)) {
            zoom = zoom * 2.0;
            redraw = 1;
        } else if (keyboard_is_down(key::z)) {
            zoom = zoom / 2.0;
            redraw = 1;
        } else if (keyboard_is_down(key::s)) {
            ci = ci + static_cast<double>(c_step);
            redraw = 1;
        } else if (keyboard_is_down(key::x)) {
            ci = ci - static_cast<double>(c_step);
            redraw = 1;
        } else if (keyboard_is_down(key::d)) {
            cr = cr + static_cast<double>(c_step);
            redraw = 1;
        } else if (keyboard_is_down(key::c)) {
            cr = cr - static_cast<double>(c_step);
            redraw = 1;
        } else if (keyboard_is_down(key::right)) {
            ox = ox + 4.0 / zoom;
            redraw = 1;
        } else if (keyboard_is_down(key::left)) {
            ox = ox - 4.0 / zoom;
            redraw = 1;
        } else if (keyboard_is_down(key::up)) {
            oy = oy - 4.0 / zoom;
            redraw = 1;
        } else if (keyboard_is_down(key::down)) {
            oy = oy + 4.0 / zoom;
            redraw = 1;
        } else if (keyboard_is_down(key::escape)) {
            quit = 1;
            redraw = 1;
        }

        if (quit == 1) break;
    }

    ProgramEnd();
}
