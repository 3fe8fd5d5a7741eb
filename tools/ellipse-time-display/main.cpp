// Desktop tools: ellipse-time-display
//
// "Timeglyph": the local date and time in a small window that the user may
// resize. Once a second, on its window timer, it paints two filled ellipses
// of random size, place and colour onto a grey background and then a white
// panel with two lines of black text: " Date: " and the date, " Time: " and
// the time. The ellipses pile up from second to second and the panel stays on
// top of them. The picture lives on a 200 x 100 windowed screen that
// stretches with the window. The tool ends when its window is closed.

#include <cstdint>

#include "tinydesk/tinydesk.h"

using namespace tinydesk;

namespace {
constexpr int timer_id = 1, timer_period_ms = 1000;
constexpr Colour background = 0xBBBBBB, panel = 0xFFFFFF;

Handle window;
std::int64_t now;  // seconds since 1970, local time
WindowEvent event;
Text date, time;

std::int32_t roll(std::int32_t n) { return random_int(n); }

// One random ellipse: the centre's x doubles as the colour's green.
int scatter_ellipse() {
    std::int32_t a, b, c, d, e, f;
    a = roll(24);
    b = roll(18);
    c = roll(200 - a);
    d = roll(170 - b);
    e = roll(255);
    a = roll(255);
    f = roll(255);
    draw_ellipse(a, b, c, d, draw_rgb(f, a, e));
    return 0;
}

// n + 1 ellipses: the counter runs from 0 to n.
int scatter_ellipses(int n) {
    for (int counter = 0; counter <= n; ++counter) scatter_ellipse();
    return 0;
}
}  // namespace

int main() {
    ProgramStart();

    // The window and its screen are the start-up results tested: the close request is the only exit.
    window = window_open(0, 200, 200, 200, 100, "Timeglyph", 0x00CC0001);
    if (window == 0) ProgramEnd();
    screen_init();
    if (screen_open_windowed(window, 0, 0, 200, 100, 1, 0, 0) == 0) ProgramEnd();
    win32::SetTimer(window, timer_id, timer_period_ms, nullptr);
    screen_clear(background);

    for (;;) {
        // The time is taken before the wait, so it is as old as the wait.
        now = date_now();
        event = event_wait();
        if (event == event_close) break;
        if (event == event_timer && event_get_wparam() == timer_id) {
            date = date_format("%dd/%mm/%yyyy", now);
            time = date_format("%hh:%ii:%ss", now);
            draw_begin(screen_get_canvas());
            scatter_ellipses(1);
            draw_box(40, 30, 120, 37, panel);
            draw_put_text(40, 30, " Date: " + date);
            draw_put_text(40, 50, " Time: " + time + " ");
            draw_end();
        }
        // Every event but the close request leads to a flip.
        screen_flip(1);
    }

    ProgramEnd();
}
