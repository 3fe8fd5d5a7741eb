// Whole-factor scaling for presenting: a picture shown at a whole multiple of
// its size, each of its pixels a factor x factor block. The SDL backend uses it
// wherever a window's or a full screen's picture is shown at such a size (a
// 320 x 200 screen three times over on a 1024 x 768 desktop); other sizes go
// through SDL's general stretch. It touches no SDL, so that its pixels can be
// tested alone.
#pragma once

#include <cstdint>

#include "pixels.h"

namespace tinydesk {

// The whole factor that takes a picture_width x picture_height picture to
// exactly width x height, or 0 when none does.
int whole_factor(int picture_width, int picture_height, int width, int height);

// A surface of 32-bit pixels to write: `pitch` bytes from one row to the next.
struct Surface32 {
    std::uint8_t* pixels = nullptr;
    int width = 0, height = 0, pitch = 0;
};

// Writes every pixel of the surface: picture pixel (px, py) (a 32-bit picture,
// copied as it is, fourth byte included) fills the factor x factor block whose
// top-left corner is (x + px * factor, y + py * factor), cut to the surface;
// every pixel outside the picture's blocks is 0 (black). The corner may lie
// outside the surface. A factor below 1, or a picture that is not 32 bits,
// leaves the surface all black.
void scale_whole(const PixelBuffer& picture, int x, int y, int factor, Surface32 surface);

}  // namespace tinydesk
