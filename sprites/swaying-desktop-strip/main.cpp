// Sprite and desktop-picture effects: swaying-desktop-strip
//
// A band 256 rows high of a snapshot of the desktop, shown on a black full
// screen of the desktop's size with each row at its own height: the band
// slides down 4 rows a frame and sways left and right along a sine, and once
// it has left the bottom it starts again above the top. Escape ends it.

#include <cmath>

#include "tinydesk/tinydesk.h"

using namespace tinydesk;
using namespace win32;

namespace {
int W, H;                            // the primary desktop's size
int Y;                               // the band's top row, in picture and screen rows alike
int X;                               // the band's sideways offset this frame
constexpr float pi = 3.1415927f;
constexpr float sways = 4.0f;        // with pi: one sway every W / 2 rows
constexpr double swing = 128.0;      // the sway's reach either side
constexpr double centre = 10.0;      // the sway's middle
constexpr int band = 256;            // the band's height in rows
constexpr int step = 4;              // rows a frame
Handle image;                        // the snapshot's handle
Handle drawing;                      // the device context of the drawing on the snapshot
HDC desktop;                         // the desktop's device context
}  // namespace

int main() {
    ProgramStart();

    // Set-up: the desktop's size and the facilities; the band starts just above the top.
    desktop_examine();
    W = desktop_get_width(0);
    H = desktop_get_height(0);
    screen_init();
    Y = -band;
    const int keyboard = keyboard_init();

    // The snapshot is taken before the full screen covers the desktop.
    image = image_create(0, W, H);
    drawing = draw_begin(image_get_canvas(0));
    desktop = GetDC(GetDesktopWindow());
    BitBlt(drawing, 0, 0, W, H, desktop, 0, 0, SRCCOPY);
    draw_end();
    ReleaseDC(GetDesktopWindow(), desktop);

    // Escape is the only way out: without the screen or the keyboard there is no program.
    if (screen_open(W, H, 32, "") == 0 || keyboard == 0) ProgramEnd();

    sprite_create(0, W, H, 0);
    draw_begin(sprite_get_canvas(0));
    draw_put_image(image, 0, 0, W, H);
    draw_end();

    for (;;) {
        keyboard_examine();

        // Y / W is a floating-point quotient; the product is taken in the order written.
        X = round_to_int(std::sin(static_cast<double>(Y) / W * pi * sways) * swing + centre);

        // Only the band's rows that lie in the picture are shown, each at its own height.
        sprite_clip(0, 0, Y, W, band);
        sprite_display(0, X, Y);

        screen_flip(1);
        screen_clear(0);

        // Past the bottom (and 32 rows more) the band starts again above the top.
        Y = Y + step;
        if (Y >= H + 32) Y = -band;
        if (keyboard_is_down(scancode::escape)) break;
    }

    ProgramEnd();
}
