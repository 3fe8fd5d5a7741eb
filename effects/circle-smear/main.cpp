// Pixel effects: circle-smear
//
// 4,096 red discs of random brightness on a black 640 x 480 picture, then
// one smear across it, column by column from the left: every pixel is
// repainted as a small circle in a running value fed by the two pixels up-left
// of and above it, never reset, so bright trails grow down each column and
// carry into the next. The whole picture is shown on a full screen after each
// column; when the sweep is done the last picture stays until the right mouse
// button ends the program.

#include <cstdint>

#include "tinydesk/tinydesk.h"

using namespace tinydesk;

namespace {
constexpr int W = 640;  // the screen's and the picture's width and height
constexpr int H = 480;
Text T;               // offset pairs (dx, dy); only the first two pairs are read
std::int32_t x, y;    // the pixel being smeared
std::int32_t k;       // field number of the pair's dx
std::int32_t dx, dy;  // one neighbour's offset
std::int32_t s;       // the running value, carried from pixel to pixel and column to column
std::int32_t done;    // the smear has run
}  // namespace

int main() {
    ProgramStart();

    // Set-up: the offsets, a 640 x 480 full screen and the picture it shows.
    text_assign(T, "-1,-1,0,-1,+1,-1,-1,0,+1,0,-1,+1,0,+1,+1,+1,0,0,0,0");
    screen_init();
    // The right button is the only way out: without a mouse or a screen there is no program.
    if (mouse_init() == 0) ProgramEnd();
    if (screen_open(W, H, 32, "") == 0) ProgramEnd();
    image_create(1, W, H, 32);

    // The discs, drawn into the picture but not shown.
    draw_begin(image_get_canvas(1));
    for (int disc = 0; disc < 4096; ++disc) {
        // The draws go x, y, brightness.
        const std::int32_t cx = random_int(639);
        const std::int32_t cy = random_int(479);
        draw_circle(cx, cy, 5, random_int(255));
    }
    draw_end();

    for (;;) {
        if (done == 0) {
            // The smear: one column at a time, each shown as soon as it is done.
            for (x = 2; x <= W - 2; ++x) {
                draw_begin(image_get_canvas(1));
                for (y = 2; y <= H - 2; ++y) {
                    // Up-left and above: the pairs of fields 1-2 and 3-4.
                    for (k = 1; k <= 4; k += 2) {
                        dx = text_to_int(text_field(T, k, ","));
                        dy = text_to_int(text_field(T, k + 1, ","));
                        s = wrap_add(s, draw_get_pixel(x + dx, y + dy));
                    }
                    s = s / 2;
                    draw_circle(x, y, 2, s);
                }
                draw_end();
                draw_begin(screen_get_canvas());
                draw_put_image(image_get_handle(1), 0, 0);
                draw_end();
                screen_flip(1);
            }
            done = 1;
        }
        // From here on the loop only reads the mouse: no drawing, no flip, no wait.
        mouse_examine();
        if (mouse_is_pressed(2) != 0) break;
    }

    ProgramEnd();
}
