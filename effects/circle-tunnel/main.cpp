// Pixel effects: circle-tunnel
//
// A tunnel of 20 nested filled circles on a 1024 x 768 full screen, each
// smaller and darker blue than the one before and the innermost black. The
// centres and sizes swing with sines and cosines of the system tick count,
// so the tunnel sways and breathes in real time whatever the frame rate.
// Releasing a key that types a character ends it.

#include <cmath>
#include <cstdint>

#include "tinydesk/tinydesk.h"

using namespace tinydesk;

namespace {
std::int32_t t;   // the frame's tick count in ms
double R;         // the frame's swing of the tunnel's size, 512 to 1536
int b;            // the circle, 1 to 20
double radius;
int shade;        // how much darker circle b is
double ox, oy;    // circle b's offset from the screen's centre
}  // namespace

int main() {
    ProgramStart();

    // Set-up: the keyboard and a 1024 x 768 full screen.
    screen_init();
    if (keyboard_init() == 0) ProgramEnd();
    if (screen_open(1024, 768, 32, "") == 0) ProgramEnd();

    // Frame loop: the circles over the last picture, flip, then the typed keys.
    for (;;) {
        keyboard_examine();
        // No clear: the first circle covers the whole screen.
        draw_begin(screen_get_canvas());
        t = static_cast<std::int32_t>(win32::GetTickCount());
        R = std::cos(t / 500.0) * 512.0 + 1024.0;

        // Each smaller circle over the larger; the higher b, the further it swings.
        for (b = 1; b <= 20; b++) {
            radius = (R + 1024.0) / b;
            shade = b * 255 / 20;
            ox = b * 2.0 * std::cos(t / 1250.0);
            oy = b * 4.0 * std::sin(t / 550.0);
            draw_circle(round_to_int(ox + 512.0), round_to_int(oy + 384.0), round_to_int(radius), draw_rgb(0, 0, 255 - shade));
        }

        draw_end();
        screen_flip(2);
        // Escape types a character too; Return, Backspace and Shift alone do not.
        if (!keyboard_read_chars().empty()) break;
    }

    ProgramEnd();
}
