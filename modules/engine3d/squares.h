// The engine's particles as textured squares added into the picture. A frame's
// squares are placed first, in the order they are drawn; then the picture is
// drawn a band of rows at a time, each band clearing its rows and adding every
// square's part in them in that order, so that the bands can be drawn on
// different cores to the same picture.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace engine3d {

// A picture of texels: blue, green, red, 0 in memory, as the screen's pixels.
struct Texels {
    int width = 1, height = 1;
    std::vector<std::uint32_t> texels{0x00FFFFFF};
    // For each row, the texels from first to last inclusive are all that are not black.
    std::vector<int> first, last;
};

// Finds each row's first and last texel that is not black.
void find_spans(Texels& texture);

// The picture drawn into: 32-bit pixels, `pitch` bytes from a row to the next.
struct Target {
    std::uint8_t* pixels;
    int pitch, width, height;
};

// A square placed on the picture: its top-left corner, the part of it that
// shows (columns x0 to x1 - 1, rows y0 to y1 - 1, inside the picture), its
// texels at its own size and its colour, 0 to 255 a channel.
struct Square {
    int left = 0, top = 0;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    std::shared_ptr<const Texels> texels;
    int red = 0, green = 0, blue = 0;
};

// Rows first_row to end_row - 1 of the picture: each square, in order, adds
// into every pixel it shows there the texel under the pixel times its colour
// (each channel texel * colour / 256, rounded down), with saturation.
void add_squares(const Target& target, const std::vector<Square>& squares, int first_row, int end_row);

// Rows first_row to end_row - 1 of the picture made black.
void clear_rows(const Target& target, int first_row, int end_row);

}  // namespace engine3d
