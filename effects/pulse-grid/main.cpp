// Pixel effects: pulse-grid
//
// A 19 x 19 grid of red squares in a 400 x 400 window. The side of each
// square follows a sine of its centre's distance from the top-left corner,
// shifted by a phase that grows every frame, so rings of growing and
// shrinking squares travel outward from that corner. A negative side
// extends a square to the left of and above its corner point. Closing the
// window ends it.

#include <cmath>

#include "tinydesk/tinydesk.h"

using namespace tinydesk;

namespace {
int size;   // the window's and the screen's width and height
int step;   // first centre, spacing, amplitude and sleep per frame
int phase;  // grows by 4 a frame
int i, j;   // the centre of the square being drawn
float r;    // its distance from the top-left corner
int d;      // its signed side
Handle handle;
}  // namespace

int main() {
    ProgramStart();

    // Set-up: a centred 400 x 400 window with a windowed screen inside.
    size = 400;
    step = 20;
    screen_init();
    if (window_open(0, 0, 0, 400, 400, "", 0x00C80001) == 0) ProgramEnd();
    handle = window_get_handle(0);
    if (screen_open_windowed(handle, 0, 0, 400, 400, 1, 0, 0) == 0) ProgramEnd();

    // Frame loop: one event, the grid, flip, sleep.
    for (;;) {
        if (event_poll() == event_close) break;
        screen_clear(0);
        draw_begin(screen_get_canvas());
        for (i = step; i < size; i += step) {
            for (j = step; j < size; j += step) {
                r = static_cast<float>(std::sqrt(static_cast<double>(i * i + j * j)));
                d = round_to_int(std::sin((r * 2.0 - phase) / 57.0) * step);
                draw_box(i - d / 2, j - d / 2, d, d, 255);
            }
        }
        phase = wrap_add(phase, 4);
        draw_end();
        screen_flip(1);
        runtime_delay(step);
    }

    ProgramEnd();
}
