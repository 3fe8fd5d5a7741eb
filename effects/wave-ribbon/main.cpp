// Pixel effects: wave-ribbon
//
// A waving ribbon fills a window the size of the whole primary screen: each
// row gets one line, 500 pixels long, whose start is shifted by two sines of
// the row number and whose colour comes from a soft rainbow palette indexed
// by a cosine wave running down the rows. The swing's amplitude changes from
// row to row and carries over from frame to frame. The right mouse button
// ends it; the close box does nothing.

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "tinydesk/tinydesk.h"

using namespace tinydesk;

namespace {
// f32 constants, held as the doubles they widen to.
constexpr double two_pi = 6.2831855f;
constexpr double third_turn = 2.0943952f;
constexpr double sixth_turn = 1.0471976f;
constexpr double to_radians = 0.0174533f;  // not quite pi / 180
constexpr double step_36 = 3.6f;

int W, H;          // the primary screen's size: the window's and the screen's
int half;          // W / 2
Handle handle;
int n;             // 500: palette bound, steps per turn, line length
int hundred;
Array<Colour> palette;
float p;           // the palette angle at start, then the frame's phase
float amp;         // the sideways swing, changed every row
float speed;       // amp's change per row
float k3;          // the row factor of both sines
int u, v, m;       // colour wave, its drift and the ribbon offset; they carry over
int y, k;          // the row, and a copy of it
int c;             // palette index, then the row's colour
int x;             // the line's start
}  // namespace

int main() {
    ProgramStart();

    // Set-up: a pop-up window over the whole screen, its screen and the palette.
    screen_init();
    mouse_init();
    W = win32::GetSystemMetrics(win32::SM_CXSCREEN);
    H = win32::GetSystemMetrics(win32::SM_CYSCREEN);
    handle = window_open(0, 0, 0, W, H, "", 0x80C80001);
    if (handle == 0) ProgramEnd();
    half = W / 2;
    if (screen_open_windowed(handle, 0, 0, W, H, 1, 0, 0) == 0) ProgramEnd();
    speed = 2.0f;
    p = 0;
    amp = 120.0f;
    k3 = 0.3f;
    n = 500;
    if (runtime_array_alloc(palette, n) == 0) ProgramEnd();

    // Three cosine bands a third of a turn apart; the angle steps before the first entry.
    for (k = 0; k <= n; k++) {
        hundred = 100;
        p = static_cast<float>(p + two_pi / n);
        palette[k] = draw_rgb(round_to_int(std::fabs(std::cos(p + third_turn) * 255.0)),
                              round_to_int(std::fabs(std::cos(p + sixth_turn) * 255.0)),
                              round_to_int(std::fabs(std::cos(static_cast<double>(p)) * 255.0)));
    }

    // Frame loop: the rows, then flip, clear and look at the right button.
    for (;;) {
        // For the whole numbers u and v hold, these step each down by 1.
        u = round_to_int(u + std::cos(step_36));
        v = round_to_int(v + std::sin(static_cast<double>(36.0f)));
        draw_begin(screen_get_canvas());
        // From the previous frame's last row.
        p = static_cast<float>(75.0 + 75.0 * std::sin((m + u) / (n + std::sin(static_cast<double>(m) / hundred) * hundred)));

        // Row 0 is never drawn.
        for (y = 1; y <= H - 1; y++) {
            u = round_to_int(std::cos((y + v) / (std::cos(static_cast<double>(y) / hundred) * hundred + 300.0)) * 150.0);
            c = std::abs(round_to_int(static_cast<double>(p) + u));
            c = c % 500;
            c = palette[c];
            k = y;
            amp = static_cast<float>(static_cast<double>(amp) + speed);
            if (amp > 120.0f) speed = -speed;
            // Not the negated speed: from here on the swing creeps by 0.001 a row.
            if (amp < -120.0f) speed = 0.001f;
            m = round_to_int(std::sin((p + k * static_cast<double>(k3) * 10.0) * to_radians) * amp + half - 300.0);
            x = round_to_int(std::sin((p + k * static_cast<double>(k3) * 3.0) * to_radians) * amp + m);
            draw_line(x, y, n, 0, c);
        }

        mouse_examine();
        draw_end();
        // Window events are taken and dropped, the close request too.
        event_poll();
        screen_flip(1);
        screen_clear(0);
        if (mouse_is_pressed(2)) break;
    }

    ProgramEnd();
}
