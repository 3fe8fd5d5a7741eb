// Sprite and desktop-picture effects: particle-swirl
//
// 601 white 4 x 4 dots on a full screen of the desktop's size and colour
// depth: they start together at the centre, fly out in random directions at
// random speeds and slowly begin to curl, while a weak pull draws them back
// towards the centre. Every dot is a copy of one small sprite; a black sprite
// of the screen's size clears the back buffer first. The right mouse button
// ends it.

#include <cmath>

#include "tinydesk/tinydesk.h"

using namespace tinydesk;

namespace {
int N;                           // the last particle's index: 601 particles
Array<float> X, Y;               // each particle's position in pixels
Array<float> ANG;                // its direction in radians
Array<float> PH;                 // its curl phase
Array<float> SPD;                // its speed factor
int W, H;                        // the primary desktop's size
int i, j;                        // loop counters
float cx, cy;                    // the particle's position at the start of its update
float ax, ay;                    // its position after the pull
float r;                         // the distance of (ax, ay) from the screen's top-left corner
float s;                         // its step length
}  // namespace

int main() {
    ProgramStart();

    // Set-up: the particles' arrays, the facilities and the desktop's size.
    N = 600;
    runtime_array_alloc(X, N);
    runtime_array_alloc(Y, N);
    runtime_array_alloc(ANG, N);
    runtime_array_alloc(PH, N);
    runtime_array_alloc(SPD, N);
    screen_init();
    const int mouse = mouse_init();
    desktop_examine();
    W = desktop_get_width(0);
    H = desktop_get_height(0);

    // The right button is the only way out: without the screen or the mouse there is no program.
    if (screen_open(W, H, desktop_get_depth(0), "") == 0 || mouse == 0) ProgramEnd();

    // The black background and the white dot.
    sprite_create(0, W, H, 0);
    sprite_create(1, 4, 4, 0);
    draw_begin(sprite_get_canvas(1));
    draw_box(0, 0, 4, 4, 0xFFFFFF);
    draw_end();

    // Every dot at the centre, in a direction of 0 to 6.28 at a speed of 0 to 8.
    for (i = 0; i <= N; ++i) {
        X[i] = static_cast<float>(W / 2.0);
        Y[i] = static_cast<float>(H / 2.0);
        ANG[i] = static_cast<float>(random_int(628) / 100.0);
        SPD[i] = static_cast<float>(random_int(800) / 100.0);
    }

    for (;;) {
        runtime_delay(1);
        mouse_examine();

        // The flip shows the dots drawn in the previous pass; the background covers them.
        screen_flip(1);
        sprite_display(0, 0, 0);

        // Each formula in double precision, each result stored as f32.
        for (j = 0; j <= N; ++j) {
            cx = X[j];
            cy = Y[j];
            sprite_display(1, round_to_int(cx), round_to_int(cy));
            // The pull: 1/5000 of the way towards the centre.
            ax = static_cast<float>((4999.0 * cx + W / 2.0) / 5000.0);
            ay = static_cast<float>((4999.0 * cy + H / 2.0) / 5000.0);
            // Distance from the top-left corner, not from the centre.
            r = static_cast<float>(std::sqrt(static_cast<double>(ax) * ax + static_cast<double>(ay) * ay));
            s = static_cast<float>(SPD[j] * (100.0 / r));
            X[j] = static_cast<float>(ax + std::cos(static_cast<double>(ANG[j])) * s);
            PH[j] = static_cast<float>(PH[j] + static_cast<double>(0.0001f));
            // Minus: a positive sine moves the dot up the screen.
            Y[j] = static_cast<float>(ay - std::sin(static_cast<double>(ANG[j])) * s);
            ANG[j] = static_cast<float>(ANG[j] + std::sin(static_cast<double>(PH[j])) * (10.0 / r));
        }

        if (mouse_is_pressed(button::right)) break;
    }

    ProgramEnd();
}
