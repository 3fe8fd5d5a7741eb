// Pixel effects: dot-grid-repel
//
// A square grid of red dots, 10 pixels apart, in a 600 x 600 window. The
// dots within 200 pixels of the mouse pointer move outward along the line
// from it, by up to 100 pixels, the push fading to nothing at 200 pixels.
// Each frame is computed afresh from the pointer alone. Closing the window
// ends it.

#include <cmath>
#include <cstdint>

#include "tinydesk/tinydesk.h"

using namespace tinydesk;

namespace {
// An f32 constant, held as the double it widens to: a quarter turn.
constexpr double quarter_turn = 1.5707964f;

float reach;       // the radius of the push
float size;        // the window's and the screen's width and height
int limit;         // a plotted coordinate stays below it
int mx, my;        // the pointer in the client area, -1 each outside it
int row, col;
float x, y;        // the dot's position
float dx, dy;      // its offset from the pointer
float dist;        // the offset's length, then the push
float angle;       // the push's direction
int ox, oy;        // the push in whole pixels

// The polar angle of (dx, dy), from the half-angle formula; NaN right under the pointer.
float offset_angle(float dy, float dx) {
    const double divisor = std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy) + dx;
    // Straight left of the pointer the formula divides 0 by 0, where the angle is pi.
    if (divisor == 0 && dy == 0 && dx < 0) return static_cast<float>(std::atan2(0.0, -1.0));
    float q = static_cast<float>(dy / divisor);
    float t = math_atan(q);
    return static_cast<float>(t * 2.0);
}
}  // namespace

int main() {
    ProgramStart();

    // Set-up: a centred 600 x 600 window with a screen inside.
    reach = 200.0f;
    size = 600.0f;
    screen_init();
    if (window_open(0, 0, 0, round_to_int(size), round_to_int(size), "", 0x00C80001) == 0) ProgramEnd();
    limit = round_to_int(size - 1.0);
    if (screen_open_windowed(window_get_handle(0), 0, 0, round_to_int(size), round_to_int(size), 0, 0, 0) == 0)
        ProgramEnd();

    // Frame loop: the grid, flip, then one event.
    for (;;) {
        screen_clear(0);
        draw_begin(screen_get_canvas());
        mx = window_get_mouse_x(0);
        my = window_get_mouse_y(0);

        for (row = 0; row <= 60; row++) {
            for (col = 0; col <= 60; col++) {
                x = static_cast<float>(col * 10.0);
                y = static_cast<float>(row * 10.0);
                dx = static_cast<float>(static_cast<double>(x) - mx);
                dy = static_cast<float>(static_cast<double>(y) - my);
                dist = static_cast<float>(std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy));
                // Strictly inside the reach: a dot at exactly 200 pixels stays.
                if (reach > dist) {
                    // 100 at the pointer, falling along a quarter sine to 0 at the reach.
                    dist = static_cast<float>(reach * 0.5 * std::sin((static_cast<double>(dist) / reach + 1.0) * quarter_turn));
                    angle = offset_angle(dy, dx);
                    // A NaN angle gives -2147483648, which the plotting test below refuses.
                    ox = round_to_int(std::cos(static_cast<double>(angle)) * dist);
                    oy = round_to_int(std::sin(static_cast<double>(angle)) * dist);
                    x = static_cast<float>(static_cast<double>(x) + ox);
                    y = static_cast<float>(static_cast<double>(y) + oy);
                }
                // Keeps every pixel inside the back buffer, which nothing else checks.
                if (x > 0 && x < limit && y > 0 && y < limit) draw_set_pixel(round_to_int(x), round_to_int(y), 255);
            }
        }

        draw_end();
        screen_flip(0);
        if (event_poll() == event_close) break;
    }

    ProgramEnd();
}
