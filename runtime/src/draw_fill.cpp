// Flood fill of a 4-connected area, run by run with a stack of seeds: a
// canvas-sized area must not cost a call per pixel.
#include <utility>
#include <vector>

#include "draw_state.h"
#include "tinydesk/draw.h"

namespace tinydesk {

void draw_flood_fill(int x, int y, Colour border, Colour colour) {
    DrawingState& state = drawing();
    if (state.target == nullptr || !state.target->contains(x, y)) return;
    PixelBuffer& picture = *state.target;
    const std::uint32_t fill = pixel_from_colour(colour);
    const bool up_to_border = border != -1;
    // The area is either the pixels of the colour found at the start, or
    // every pixel that is not the border colour.
    const std::uint32_t edge = up_to_border ? pixel_from_colour(border) : load_pixel(picture.at(x, y));
    // Filled pixels are remembered apart: up to a border they may still look inside.
    std::vector<std::uint8_t> filled(static_cast<std::size_t>(picture.width) * picture.height, 0);
    auto fillable = [&](int px, int py) {
        if (filled[static_cast<std::size_t>(py) * picture.width + px]) return false;
        const std::uint32_t found = load_pixel(picture.at(px, py));
        return up_to_border ? found != edge : found == edge;
    };
    if (!fillable(x, y)) return;

    std::vector<std::pair<int, int>> seeds{{x, y}};
    while (!seeds.empty()) {
        auto [seed_x, seed_y] = seeds.back();
        seeds.pop_back();
        if (!fillable(seed_x, seed_y)) continue;
        int left = seed_x, right = seed_x;
        while (left > 0 && fillable(left - 1, seed_y)) --left;
        while (right < picture.width - 1 && fillable(right + 1, seed_y)) ++right;
        for (int px = left; px <= right; ++px) {
            store_pixel(picture.at(px, seed_y), fill);
            filled[static_cast<std::size_t>(seed_y) * picture.width + px] = 1;
        }
        // One seed for each run of fillable pixels touching this run above or below.
        for (const int row : {seed_y - 1, seed_y + 1}) {
            if (row < 0 || row >= picture.height) continue;
            bool in_run = false;
            for (int px = left; px <= right; ++px) {
                const bool inside = fillable(px, row);
                if (inside && !in_run) seeds.emplace_back(px, row);
                in_run = inside;
            }
        }
    }
    if (state.window) state.window_dirty = true;
}

}  // namespace tinydesk
