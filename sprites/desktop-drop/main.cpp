// Sprite and desktop-picture effects: desktop-drop
//
// A snapshot of the desktop, shown as a 3D sprite on a black full screen of
// the desktop's size: it starts in the centre at a thirty-second of the
// screen's size, grows over 31 frames to half size, then shakes 8 pixels left
// and right while it falls 4 pixels a frame. It ends by itself once the
// picture has fallen past the bottom of the screen, or on Escape.

#include "tinydesk/tinydesk.h"

using namespace tinydesk;
using namespace win32;

namespace {
int W, H;    // the primary desktop's size
int Z;       // the zoom divisor: 32 down to 2, then below 1 while it falls
int x, y;    // where the next frame shows the picture's top-left corner
int X0, Y0;  // the half-size picture's corner: the shake swings about X0, the fall goes on from Y0
int step;    // the shake offset, changing sign every falling frame
Handle image;      // the snapshot's handle
Handle drawing;    // the device context of the drawing on the snapshot
HDC desktop;       // the desktop's device context
}  // namespace

int main() {
    ProgramStart();

    // Set-up: the desktop's size and the facilities.
    desktop_examine();
    W = desktop_get_width(0);
    H = desktop_get_height(0);
    screen_init();
    sprite3d_init();
    keyboard_init();

    // The snapshot is taken before the full screen covers the desktop.
    image = image_create(0, W, H);
    drawing = draw_begin(image_get_canvas(0));
    desktop = GetDC(GetDesktopWindow());
    BitBlt(drawing, 0, 0, W, H, desktop, 0, 0, SRCCOPY);
    draw_end();
    ReleaseDC(GetDesktopWindow(), desktop);

    // Only an open screen can show anything and read Escape.
    if (screen_open(W, H, 32, "") == 0) ProgramEnd();

    // The snapshot becomes the texture of 3D sprite 0, first at a thirty-second of its size.
    sprite_create(0, W, H, sprite_texture);
    draw_begin(sprite_get_canvas(0));
    draw_put_image(image, 0, 0, W, H);
    draw_end();
    sprite3d_create(0, 0);
    sprite3d_zoom(0, W / 32, H / 32);
    Z = 32;
    x = (W - W / 32) / 2;
    y = (H - H / 32) / 2;
    step = 8;

    for (;;) {
        keyboard_examine();

        sprite3d_begin();
        sprite3d_display(0, x, y, 255);
        sprite3d_end();

        Z = Z - 1;
        // Growing: centred at W / Z x H / Z; at Z = 1 the frame is shown again unchanged.
        if (Z > 1) {
            x = (W - W / Z) / 2;
            y = (H - H / Z) / 2;
            sprite3d_zoom(0, W / Z, H / Z);
            Y0 = y;
            X0 = x;
        }
        // Falling: the first falling frame stays at the resting height.
        if (Z < 1) {
            y = Y0;
            Y0 = Y0 + 4;
            x = X0 + step;
            step = -step;
        }

        screen_flip(1);
        screen_clear(0);
        if (keyboard_is_down(scancode::escape) || Y0 > H) break;
    }

    ProgramEnd();
}
