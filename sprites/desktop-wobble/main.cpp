// Sprite and desktop-picture effects: desktop-wobble
//
// A snapshot of the desktop stretched over a full screen of the desktop's
// size as a 3D sprite whose top and bottom edges swing independently by up to
// 50 pixels: the top edge's left end along a parabola arc, the bottom edge's
// along a figure of eight, so the whole desktop seems to wobble. Escape ends
// it.

#include <cmath>

#include "tinydesk/tinydesk.h"

using namespace tinydesk;
using namespace win32;

namespace {
int W, H;                       // the primary desktop's size
float t;                        // the phase, in radians
double s, c;                    // its sine and cosine, in double precision
constexpr float A = 50.0f;      // the swing in pixels
constexpr float step = 0.08f;   // the phase step a frame
constexpr float wrap = 6.2831855f;  // 2 pi as f32: past it the phase starts again at 0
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

    // The snapshot is taken before the full screen covers the desktop.
    image_create(0, W, H);
    drawing = draw_begin(image_get_canvas(0));
    desktop = GetDC(GetDesktopWindow());
    BitBlt(drawing, 0, 0, W, H, desktop, 0, 0, SRCCOPY);
    draw_end();
    ReleaseDC(GetDesktopWindow(), desktop);

    // Escape is the only way out: without the screen or the keyboard there is no program.
    if (screen_open(W, H, 32, "F") == 0 || keyboard == 0) ProgramEnd();

    // The snapshot becomes the texture of 3D sprite 0.
    sprite_create(0, W, H, sprite_texture);
    draw_begin(sprite_get_canvas(0));
    draw_put_image(image_get_handle(0), 0, 0);
    draw_end();
    sprite3d_create(0, 0);

    for (;;) {
        keyboard_examine();
        screen_clear(0);

        // The top edge's left end at (A cos t, A cos^2 t), the bottom edge's at
        // (A sin t, H + A sin t cos t); both edges stay W long and level.
        // Each corner is worked out in double precision and passed as f32.
        s = std::sin(static_cast<double>(t));
        c = std::cos(static_cast<double>(t));
        sprite3d_begin();
        sprite3d_transform(0, static_cast<float>(A * c), static_cast<float>(A * c * c), 1.0f,
                           static_cast<float>(W + A * c), static_cast<float>(A * c * c), 1.0f,
                           static_cast<float>(W + A * s), static_cast<float>(H + A * s * c), 1.0f,
                           static_cast<float>(A * s), static_cast<float>(H + A * s * c), 1.0f);
        sprite3d_display(0, 0, 0, 255);
        sprite3d_end();

        // Reset to zero, not reduced by 2 pi: the wrap is a short step.
        t = t + step;
        if (t > wrap) t = 0;

        screen_flip(1);
        runtime_delay(16);
        if (keyboard_is_down(scancode::escape)) break;
    }

    ProgramEnd();
}
