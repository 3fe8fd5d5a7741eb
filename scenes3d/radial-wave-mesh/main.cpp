// 3D scenes: radial-wave-mesh
//
// A 30 x 30 wire mesh whose height is a circular sine wave running out from
// its centre, turned about two axes and seen in perspective on a 500 x 500
// windowed screen at the desktop's top-left corner. Every 99 frames the
// wave's amplitude and frequency set off towards new random targets, and the
// mesh takes a new colour channel; each line is shaded from the wave's phase
// at its start point. Closing the window ends it.

#include <cmath>
#include <cstdint>

#include "tinydesk/tinydesk.h"

using namespace tinydesk;

namespace {
int size;          // window and screen size, perspective numerator
int counter;       // frames since the last targets
int channel;       // 0 red, 1 green, 2 blue
float a, s;        // amplitude and frequency
int da, ds;        // the whole way to the targets, gone in 99 steps
float angle1, angle2;
int phase;

float h, d1, cos2, sin2, p;  // one point: height, depth after the first turn, the second turn, perspective
int level;

Array<std::int32_t> points;   // screen x and y of point n in 2n and 2n + 1
Array<std::int32_t> colours;  // the colour of point n in 2n
int index;
int x, y, r, c, k;
}  // namespace

int main() {
    ProgramStart();

    // Set-up: a window at the desktop's corner with a stretching screen inside.
    size = 500;
    screen_init();
    if (window_open(0, 0, 0, 500, 500, "") == 0) ProgramEnd();
    if (!runtime_array_alloc(points, size * 5) || !runtime_array_alloc(colours, size * 5)) ProgramEnd();
    if (screen_open_windowed(window_get_handle(0), 0, 0, 500, 500, 1, 0, 0) == 0) ProgramEnd();
    counter = 99;

    for (;;) {
        if (event_poll() == event_close) break;
        screen_clear(0);
        draw_begin(screen_get_canvas());

        // New targets every 99 frames, the first in frame 1.
        if (counter == 99) {
            channel = random_int(2);
            ds = round_to_int(s - static_cast<double>(random_int(40)));
            da = round_to_int(a - static_cast<double>(random_int(8)));
            counter = 0;
        }
        a = a - da / 99.0;
        s = s - ds / 99.0;
        counter = counter + 1;
        angle1 = angle1 + static_cast<double>(0.01f);
        angle2 = angle2 + static_cast<double>(0.003f);

        // Every point of the mesh: its height, turned about x by angle1 and
        // about the vertical by angle2, seen from 99 units in front.
        index = 0;
        for (y = -30; y <= 28; y += 2) {
            for (x = -30; x <= 28; x += 2) {
                h = a * std::sin((s * std::sqrt(static_cast<double>(x * x + y * y)) - phase) / 57.0);
                d1 = y * std::sin(static_cast<double>(angle1)) + h * std::cos(static_cast<double>(angle1));
                cos2 = std::cos(static_cast<double>(angle2));
                sin2 = std::sin(static_cast<double>(angle2));
                p = size / (99 - (static_cast<double>(cos2) * d1 - static_cast<double>(sin2) * x));
                // The shade follows the phase alone; a flat mesh (a = 0) gives
                // 0 / 0, which rounds to -2147483648.
                level = round_to_int((static_cast<double>(h) + a) * 127.0 / a);
                colours[index] = static_cast<std::int32_t>(static_cast<std::uint32_t>(level) << (8 * channel));
                points[index] = round_to_int((static_cast<double>(cos2) * x + static_cast<double>(sin2) * d1) * p + size / 2.0);
                points[index + 1] = round_to_int(
                    (std::cos(static_cast<double>(angle1)) * y - std::sin(static_cast<double>(angle1)) * h) * p + size / 2.0);
                index = index + 2;
            }
        }
        phase = phase + 9;

        // Lines from the inner 28 x 28 points to their right and lower neighbours.
        for (r = 1; r <= 28; ++r) {
            for (c = 1; c <= 28; ++c) {
                k = 2 * (30 * r + c);
                if (c < 28) draw_segment(points[k], points[k + 1], points[k + 2], points[k + 3], colours[k]);
                if (r < 28) draw_segment(points[k], points[k + 1], points[k + 60], points[k + 61], colours[k]);
            }
        }

        draw_end();
        screen_flip(1);
        runtime_delay(20);
    }

    ProgramEnd();
}
