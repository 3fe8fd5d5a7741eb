// Mathematical figures and demonstrations: fractal-tree-bloom
//
// A fractal tree that forks in two at every level, nine levels deep (511
// segments), grows from the bottom centre of a full screen of the desktop's
// size. Every frame draws it again with a slightly wider branching angle, a
// slightly smaller length divisor and a colour that walks between yellow and
// red, into a screen-sized sprite that is never cleared: the trees pile up
// into a dense bloom over dark blue. Typing any character ends it.

#include <cmath>
#include <numbers>

#include "tinydesk/tinydesk.h"

using namespace tinydesk;

namespace {
double W, H;      // the desktop's width and height
double angle;     // branching angle in radians, grows without bound
double ratio;     // divisor of a branch's length from one level to the next
double colour;    // a whole number, drawn as round(colour)
double count;     // frames begun
std::int32_t k;   // which half of the colour walk a frame is in

// One segment from (x, y) along the unit direction (dx, dy), then, unless it
// is a leaf (level 0), its two children turned by +angle and -angle.
void tree_branch(double x, double y, double dx, double dy, double len, double level) {
    const double x2 = x + len * dx;
    const double y2 = y + len * dy;
    draw_segment(round_to_int(x), round_to_int(y), round_to_int(x2), round_to_int(y2), round_to_int(colour));
    if (level == 0.0) return;
    len = len / ratio;
    tree_branch(x2, y2, std::cos(angle) * dx + std::sin(angle) * dy, -std::sin(angle) * dx + std::cos(angle) * dy, len,
                level + 1.0);
    tree_branch(x2, y2, std::cos(-angle) * dx + std::sin(-angle) * dy, -std::sin(-angle) * dx + std::cos(-angle) * dy,
                len, level + 1.0);
}
}  // namespace

int main() {
    ProgramStart();

    // Set-up: a full screen of the desktop's size and a sprite as large, dark blue.
    angle = std::numbers::pi / 5.0;
    ratio = 3.0;
    colour = 65535.0;
    // The keyboard is the only way to stop it.
    if (keyboard_init() == 0) ProgramEnd();
    screen_init();
    desktop_examine();
    W = desktop_get_width(0);
    H = desktop_get_height(0);
    if (screen_open(static_cast<int>(W), static_cast<int>(H), 32, "") == 0) ProgramEnd();
    sprite_create(0, static_cast<int>(W), static_cast<int>(H), 0);
    draw_begin(sprite_get_canvas(0));
    draw_box(0, 0, static_cast<int>(W), static_cast<int>(H), 0x281400);
    draw_end();

    // Frame loop: one more tree over all the earlier ones, until a character is typed.
    for (;;) {
        // Green walks down for 255 frames, then up for 255.
        k = math_to_int(count / 255.0);
        if (k % 2 != 0) {
            colour = colour + 256.0;
        } else {
            colour = colour - 256.0;
        }
        count = count + 1.0;
        draw_begin(sprite_get_canvas(0));
        tree_branch(W / 2.0, H - 1.0, 0.0, -1.0, H / 2.3, -8.0);
        draw_end();
        sprite_display(0, 0, 0);
        screen_flip(1);
        keyboard_examine();
        angle = angle + 0.01;
        ratio = ratio - 0.001;
        // One step above the nearest double to 0.86, and only a ratio below it starts again.
        if (ratio < 0.8600000000000001) ratio = 3.0;
        if (!keyboard_read_chars().empty()) break;
    }

    ProgramEnd();
}
