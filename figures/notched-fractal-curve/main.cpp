// Mathematical figures and demonstrations: notched-fractal-curve
//
// One recursive fractal curve drawn in blue, point by point, straight onto
// an 800 x 500 window. Every stretch becomes five smaller ones: a quarter
// forward, a quarter at a right angle, a diagonal across the stretch's line,
// a quarter back (tilted a little), and a last quarter forward, down to
// pieces of at most one pixel, each plotted as a point: 167,377 points in
// all. Then it waits until the window is closed.

#include <cmath>

#include "tinydesk/tinydesk.h"

using namespace tinydesk;

namespace {
WindowEvent event;  // the last event taken after the drawing

// The turn before the fourth piece: not -3 pi / 4, so every fourth piece tilts.
constexpr float c5 = -2.3620996475219727f;

// One point, as a drawing of its own on the window.
void plot(float x, float y) {
    draw_begin(window_get_canvas(0));
    draw_set_pixel(round_to_int(x), round_to_int(y), 0xFF0000);
    draw_end();
}

// A step of length s in direction a moves the pen by (s sin a, s cos a):
// pi / 2 points right, 0 down the window.
void notched_curve(float x, float y, float len, float angle) {
    if (!(len > 1.0f)) {
        plot(x, y);
        return;
    }
    // A quarter forward.
    notched_curve(x, y, static_cast<float>(static_cast<double>(len) / 4.0f), angle);
    const float a0 = angle;
    const float d = static_cast<float>(static_cast<double>(len) / 4.0f);
    const float s = static_cast<float>(std::sin(static_cast<double>(angle)));
    const float c = static_cast<float>(std::cos(static_cast<double>(angle)));
    x = static_cast<float>(x + static_cast<double>(s) * d);
    y = static_cast<float>(y + static_cast<double>(c) * d);
    // A quarter at a right angle.
    angle = static_cast<float>(angle + static_cast<double>(-1.5707963705062866f));
    notched_curve(x, y, d, angle);
    x = static_cast<float>(x + std::sin(static_cast<double>(angle)) * d);
    y = static_cast<float>(y + std::cos(static_cast<double>(angle)) * d);
    // The diagonal, len / sqrt 2 long, at a0 + pi / 4.
    angle = static_cast<float>(angle + static_cast<double>(2.356194496154785f));
    const float e = static_cast<float>((static_cast<double>(len) / 2.0f) * std::sqrt(static_cast<double>(2.0f)));
    notched_curve(x, y, e, angle);
    x = static_cast<float>(x + std::sin(static_cast<double>(angle)) * e);
    y = static_cast<float>(y + std::cos(static_cast<double>(angle)) * e);
    // The fourth quarter, tilted; the fifth starts from its end and goes forward.
    notched_curve(x, y, d, static_cast<float>(angle + static_cast<double>(c5)));
    notched_curve(static_cast<float>(x + std::sin(angle + static_cast<double>(c5)) * d),
                  static_cast<float>(y + std::cos(angle + static_cast<double>(c5)) * d), d, a0);
}
}  // namespace

int main() {
    ProgramStart();

    // The window is the one start-up result tested: without it there is nothing to draw on.
    if (window_open(0, 10, 10, 800, 500, "Fractale", 0x00C80001) == 0) ProgramEnd();

    // The whole curve at once, from (10, 250) to the right.
    notched_curve(10.0f, 250.0f, 750.0f, 1.5707963705062866f);

    // Then every event is taken and ignored until the close request.
    do {
        event = event_wait();
    } while (event != event_close);

    ProgramEnd();
}
