// Pixel effects: twinkle-starfield
//
// A flight through 5101 stars towards the viewer in a 1020 x 1020 window.
// Each star keeps a random position across the view; its depth shrinks by
// 10 a frame and starts again far away once the star has passed. Every
// star is a 2 x 2 square in a fresh random colour each frame, so the field
// twinkles. Closing the window ends it.

#include <cstdint>

#include "tinydesk/tinydesk.h"

using namespace tinydesk;

namespace {
int S;            // the window's and the screen's width and height
int N;            // the star arrays' bound: 5101 stars
int D;            // the range of the side positions
int half_range;   // D / 2, taken off them
int far;          // the largest depth, where a passed star starts again
int near;         // the smallest depth drawn
int dz;           // the change of depth per frame
int C;            // the projection's centre in both directions
int f;            // the projection factor
Array<int> X, Y, Z;  // across, up and depth of each star
int i;
int sx, sy;       // the star on the screen
Handle handle;
}  // namespace

int main() {
    ProgramStart();

    // Set-up: a pop-up window, its stretched screen and the stars.
    S = 255 * 4;
    screen_init();
    handle = window_open(1, 0, 0, S, S, "", 0x80C80001);
    if (handle == 0) ProgramEnd();
    N = S * 5;
    if (runtime_array_alloc(X, N) == 0 || runtime_array_alloc(Y, N) == 0) ProgramEnd();
    D = S * 10;
    half_range = D / 2;
    far = S + S;
    near = 10;
    dz = -near;
    C = S / 2;
    if (screen_open_windowed(handle, 0, 0, S, S, 1, 1, 1) == 0) ProgramEnd();
    if (runtime_array_alloc(Z, N) == 0) ProgramEnd();

    for (i = 0; i <= N; i++) {
        f = 60;
        Z[i] = random_int(far);
        X[i] = random_int(D) - half_range;
        Y[i] = random_int(D) - half_range;
    }

    // Frame loop: clear, move and draw every star, flip, then one event.
    for (;;) {
        draw_begin(screen_get_canvas());
        // In the front colour, black at the start of every drawing.
        draw_box(0, 0, S, S);

        for (i = 0; i <= N; i++) {
            Z[i] = Z[i] + dz;
            // A star that has passed is not drawn there: it starts again far away.
            if (Z[i] < near) Z[i] = far;
            sx = X[i] * f / Z[i] + C;
            sy = (-Y[i]) * f / Z[i] + C;
            // Radius 1 is a 2 x 2 square from (sx, sy); up to 16777216, unmasked.
            draw_circle(sx, sy, 1, random_int(16777216));
        }

        draw_end();
        screen_flip(1);
        if (event_poll() == event_close) break;
    }

    ProgramEnd();
}
