// The walk of one ray of raycast-maze-view through its map of 12 x 12 cells.
#pragma once

#include <cstdint>

#include "tinydesk/array.h"

namespace raycast {

constexpr int cell_size = 1024;
constexpr int cells = 12;  // rows and columns consulted; lookups wrap at 12
// A ray that has found no block after this many steps gives up: within the
// walls none takes more than about 130.
constexpr int most_steps = 4096;

struct RayEnd {
    int steps = 0;
    int row = 0, column = 0;  // the cell it stopped in
    bool blocked = false;     // it stopped on a block, not by giving up
};

// Steps from (px, py) by (-ux, -uy) until a non-empty cell: the starting cell
// is never tested, division truncates and the remainder keeps the sign. A ray
// can only pass the wall through a cell of colour 0; it then stops where it
// leaves the map (a negative coordinate would read before row or column 0),
// or gives up after `most_steps`, so it never reads outside the map and
// always ends.
inline RayEnd walk_ray(tinydesk::Array<std::int32_t>& map, int px, int py, int ux, int uy) {
    RayEnd end;
    for (;;) {
        px = px - ux;
        py = py - uy;
        end.steps = end.steps + 1;
        if (px < 0 || py < 0) return end;
        end.column = (px / cell_size) % cells;
        end.row = (py / cell_size) % cells;
        if (map(end.row, end.column) != 0) {
            end.blocked = true;
            return end;
        }
        if (end.steps >= most_steps) return end;
    }
}

}  // namespace raycast
