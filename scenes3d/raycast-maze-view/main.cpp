// 3D scenes: raycast-maze-view
//
// A first-person view of a small walled yard of randomly coloured blocks, on
// a 640 x 480 full screen, seen from one fixed point and turning slowly to the
// right. Every frame 90 rays step through the grid of cells until each meets
// a block, and each draws a bar whose height falls with its number of steps,
// in the block's colour. It ends by itself after 10001 frames.

#include <cmath>
#include <cstdint>

#include "ray_walk.h"
#include "tinydesk/tinydesk.h"

using namespace tinydesk;

namespace {
int cell_size;      // world units per cell
int full_turn;      // angle steps in a turn
int eye_x, eye_y;   // on the corner of cells (10, 8), (10, 9), (11, 8) and (11, 9)
Array<std::int32_t> map;     // (row, column): 0 empty, else a block of that colour
Array<std::int32_t> cosine;  // a tenth of a cell times the cosine of i steps
int angle;
int frame;
int next_turn;
int horizon;

int i, colour, row, column;
int r0, r, s, h;
raycast::RayEnd ray;
}  // namespace

int main() {
    ProgramStart();

    // Set-up: the map, a wall of random colours along row 0 and column 0 and
    // twelve random blocks, and the cosine table; then the full screen.
    cell_size = 1024;
    full_turn = 360;
    eye_x = 9 * cell_size;
    eye_y = 11 * cell_size;
    if (!runtime_array_alloc_multi(map, 20, 20) || !runtime_array_alloc(cosine, 540)) ProgramEnd();
    for (i = 0; i <= 11; ++i) {
        map(i, 0) = random_int(0xFFFFFF);
        map(0, i) = random_int(0xFFFFFF);
        colour = random_int(0xFFFFFF);
        row = random_int(11);
        column = random_int(11);
        map(row, column) = colour;
    }
    // 0.0174 steps make 358.9 degrees a turn, not 360.
    for (i = 0; i <= 540; ++i) cosine[i] = round_to_int(std::cos(i * static_cast<double>(0.0174f)) * 1024 / 10.0);
    screen_init();
    if (screen_open(640, 480, 32, "") == 0) ProgramEnd();

    do {
        frame = frame + 1;
        horizon = 100;
        // One step to the right every 11 frames, the first in frame 1.
        if (next_turn < frame) {
            next_turn = frame + 10;
            angle = (angle + 1) % full_turn;
        }
        draw_begin(screen_get_canvas());
        s = 0;
        r0 = angle - 44;
        if (r0 < 0) r0 = r0 + 360;

        // 90 rays from left to right, each a bar 12 wide every 8 pixels.
        for (r = r0; r <= r0 + 89; ++r) {
            ray = raycast::walk_ray(map, eye_x, eye_y, cosine[r + 91], cosine[r + 1]);
            h = 900 / ray.steps;
            // A ray that found no block (through a wall cell of colour 0) shows black.
            draw_box(2 * s, 2 * (horizon - h), 12, 6 * h, ray.blocked ? map(ray.row, ray.column) : 0);
            s = s + 4;
        }

        draw_end();
        screen_flip(2);
        screen_clear(0);
    } while (frame <= 10000);

    ProgramEnd();
}
