// Pixel effects: melting-discs
//
// 5,000 reddish discs on a black 320 x 200 picture, melted for ever: pass
// after pass, every pixel but those of the first two columns and rows becomes
// the whole-number average of its eight neighbours, painted in place as a 2 x 2
// box, so the discs run together and spread down and to the right. Each
// finished pass is shown on a full screen. The right mouse button ends the
// program at once, even halfway through a pass.

#include <cstdint>

#include "tinydesk/tinydesk.h"

using namespace tinydesk;

namespace {
constexpr int W = 320;  // the screen's and the picture's width and height
constexpr int H = 200;
}  // namespace

int main() {
    ProgramStart();

    // Set-up: a 320 x 200 full screen and the picture it shows.
    screen_init();
    // The right button is the only way out: without a mouse or a screen there is no program.
    if (mouse_init() == 0) ProgramEnd();
    if (screen_open(W, H, 32, "") == 0) ProgramEnd();
    image_create(1, W, H, 32);

    // The discs, drawn into the picture but not shown: red 0..255 with a little green.
    draw_begin(image_get_canvas(1));
    for (std::int32_t disc = 1; disc <= 5000; ++disc) {
        // The draws go x, y, colour.
        const std::int32_t cx = random_int(319);
        const std::int32_t cy = random_int(199);
        draw_circle(cx, cy, 5, random_int(4096));
    }
    draw_end();

    // The melt: each pass works in place, so a pixel already sees the boxes
    // drawn before it in the same pass.
    // (The pixel being melted and its neighbours are locals: the compiler then
    // keeps the picture's whereabouts in registers across the eight reads.)
    for (;;) {
        draw_begin(image_get_canvas(1));
        for (std::int32_t x = 2; x <= W - 1; ++x) {
            for (std::int32_t y = 2; y <= H - 1; ++y) {
                // Reads past the right column or the bottom row count as -1.
                const std::int32_t up_left = draw_get_pixel(x - 1, y - 1);
                const std::int32_t down_right = draw_get_pixel(x + 1, y + 1);
                const std::int32_t above = draw_get_pixel(x, y - 1);
                const std::int32_t below = draw_get_pixel(x, y + 1);
                const std::int32_t right = draw_get_pixel(x + 1, y);
                const std::int32_t left = draw_get_pixel(x - 1, y);
                const std::int32_t down_left = draw_get_pixel(x - 1, y + 1);
                const std::int32_t up_right = draw_get_pixel(x + 1, y - 1);
                // Whole colours, not channels: green carries into the sum;
                // the average of the eight.
                const std::int32_t s = (up_left + down_right + above + below + right + left + down_left + up_right) / 8;
                draw_circle(x, y, 1, s);
                // The button ends the program here and now; this pass is never shown.
                mouse_examine();
                if (mouse_is_pressed(2) != 0) ProgramEnd();
            }
        }
        draw_end();
        draw_begin(screen_get_canvas());
        draw_put_image(image_get_handle(1), 0, 0);
        draw_end();
        screen_flip(1);
    }
}
