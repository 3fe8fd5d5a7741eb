// Sprite and desktop-picture effects: bouncing-desktop
//
// A snapshot of the desktop, shrunk by the factor 1.2, shown as a 3D sprite on
// a black full screen of the desktop's size. It moves 8 pixels sideways and 4
// up or down every frame and turns back once it has passed an edge of the
// screen, the two axes bouncing on their own. Escape ends it.

#include "tinydesk/tinydesk.h"

using namespace tinydesk;
using namespace win32;

namespace {
int W, H;                       // the primary desktop's size
constexpr double factor = 1.2;  // the picture is the desktop's size divided by it
int x, y;                       // the picture's top-left corner
int dx, dy;                     // the motion a frame; each only changes sign
Handle image;                   // the snapshot's handle
Handle drawing;                 // the device context of the drawing on the snapshot
HDC desktop;                    // the desktop's device context
}  // namespace

int main() {
    ProgramStart();

    // Set-up: the desktop's size and the facilities.
    desktop_examine();
    W = desktop_get_width(0);
    H = desktop_get_height(0);
    screen_init();
    sprite3d_init();
    const int keyboard = keyboard_init();

    // The motion, then the snapshot, taken before the full screen covers the desktop.
    dy = 4;
    x = 0;
    y = 0;
    dx = 8;
    image = image_create(0, W, H);
    drawing = draw_begin(image_get_canvas(0));
    desktop = GetDC(GetDesktopWindow());
    BitBlt(drawing, 0, 0, W, H, desktop, 0, 0, SRCCOPY);
    draw_end();
    ReleaseDC(GetDesktopWindow(), desktop);

    // Escape is the only way out: without the screen or the keyboard there is no program.
    if (screen_open(W, H, 32, "") == 0 || keyboard == 0) ProgramEnd();

    // The snapshot becomes the texture of 3D sprite 0, shrunk once.
    sprite_create(0, W, H, sprite_texture);
    draw_begin(sprite_get_canvas(0));
    draw_put_image(image, 0, 0, W, H);
    draw_end();
    sprite3d_create(0, 0);
    sprite3d_zoom(0, round_to_int(W / factor), round_to_int(H / factor));

    for (;;) {
        keyboard_examine();

        // The tests look at the position before the move, so the picture turns
        // only once it has passed a limit.
        if (x < 0 || x > round_to_int(W - W / factor)) dx = -dx;
        if (y < 0 || y > round_to_int(H - H / factor)) dy = -dy;
        x = x + dx;
        y = y + dy;

        sprite3d_begin();
        sprite3d_display(0, x, y, 255);
        sprite3d_end();

        screen_flip(1);
        screen_clear(0);
        if (keyboard_is_down(scancode::escape)) break;
    }

    ProgramEnd();
}
