// 3D scenes: ripple-mesh
//
// Two circular waves interfere on a 60 x 60 grid seen obliquely from above,
// in shades of blue on a 400 x 400 windowed screen at the desktop's top-left
// corner. Strokes start only from the odd rows and columns, so the surface
// shows as a field of small corners. Every 300 frames the two sources move to
// new random places with new frequencies and amplitudes, and the waves start
// again. Closing the window ends it.

#include <cmath>
#include <cstdint>

#include "tinydesk/tinydesk.h"

using namespace tinydesk;

namespace {
int size;       // window and screen size, perspective numerator
int half;       // the grid runs from -half to half - 2; points in a row
int countdown;  // frames left until new waves
int ax, ay, k1, a1;  // first source: place, frequency, amplitude
int bx, by, k2, a2;  // second source
int phase;

float z, w2, yy, f;  // one point: height, second wave's phase, scaled y, perspective
int q1, q2;          // one row: squared distances from the sources along y

Array<std::int32_t> points;  // screen x and y of point n in 2n and 2n + 1
Array<std::int32_t> levels;  // the blue level of point n in 2n
int index;
int x, y, r, c, k;
}  // namespace

int main() {
    ProgramStart();

    // Set-up: a window at the desktop's corner with a stretching screen inside.
    if (!runtime_array_alloc(points, 9999)) ProgramEnd();
    size = 400;
    screen_init();
    half = 60;
    if (window_open(0, 0, 0, 400, 400, "") == 0) ProgramEnd();
    if (screen_open_windowed(window_get_handle(0), 0, 0, 400, 400, 1, 0, 0) == 0) ProgramEnd();
    if (!runtime_array_alloc(levels, 9999)) ProgramEnd();

    for (;;) {
        if (event_poll() == event_close) break;

        // New waves every 300 frames, the first in frame 1.
        if (countdown == 0) {
            ax = random_int(96) - 48;
            ay = random_int(96) - 48;
            bx = random_int(96) - 48;
            by = random_int(96) - 48;
            k1 = random_int(10) + 1;
            a1 = random_int(10) + 1;
            k2 = random_int(10) + 1;
            a2 = random_int(10) + 1;
            phase = 0;
            countdown = 300;
        }
        countdown = countdown - 1;
        screen_clear(0);
        draw_begin(screen_get_canvas());

        // Every point: the sum of the two waves gives the shade; scaled by
        // 0.7 it gives the height seen.
        index = 0;
        for (y = -half; y <= half - 2; y += 2) {
            q1 = (y - ay) * (y - ay);
            q2 = (y - by) * (y - by);
            for (x = -half; x <= half - 2; x += 2) {
                z = a1 * std::sin((k1 * std::sqrt(static_cast<double>((x - ax) * (x - ax) + q1)) - phase) / 57.0);
                w2 = k2 * std::sqrt(static_cast<double>((x - bx) * (x - bx) + q2)) - phase;
                z = z + a2 * std::sin(w2 / 57.0);
                levels[index] = round_to_int((static_cast<double>(z) + a1 + a2) * 127.0 / (a1 + a2));
                z = z * static_cast<double>(0.7f);
                yy = y * static_cast<double>(0.7f);
                f = size / (90 - (static_cast<double>(yy) + z));
                points[index] = round_to_int(x * static_cast<double>(f) + 200);
                points[index + 1] = round_to_int((static_cast<double>(yy) - z) * f + 130);
                index = index + 2;
            }
        }
        phase = phase + 9;

        // Two strokes from every point of an odd row and an odd column.
        for (r = 1; r <= 57; r += 2) {
            for (c = 1; c <= 57; c += 2) {
                k = 2 * (c + r * half);
                if (c < 58) draw_segment(points[k], points[k + 1], points[k + 2], points[k + 3], levels[k] * 65536);
                if (r < 58) draw_segment(points[k], points[k + 1], points[k + 120], points[k + 121], levels[k] * 65536);
            }
        }

        draw_end();
        screen_flip(1);
        runtime_delay(20);
    }

    ProgramEnd();
}
