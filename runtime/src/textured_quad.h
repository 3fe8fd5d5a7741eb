// A sprite's picture mapped onto a quadrilateral of the back buffer.
#pragma once

#include "pixels.h"

namespace tinydesk {

// A corner on the screen and its depth (the distance from the viewer).
struct QuadCorner {
    double x = 0, y = 0, depth = 1;
};

// Draws `texture` onto the four corners (top-left, top-right, bottom-right,
// bottom-left), clipped to `target`; pixels the quad does not cover are left
// as they were. The quad is the two triangles (top-left, top-right,
// bottom-right) and (top-left, bottom-right, bottom-left):
// - a pixel is covered when its centre (x + 0.5, y + 0.5) lies inside a
//   triangle; a centre exactly on an edge counts for the triangle that lies
//   to its right or below it (a left or top edge), so the two triangles never
//   share a pixel;
// - the texture coordinates (0, 0), (1, 0), (1, 1) and (0, 1) of the corners
//   are interpolated at the centre in perspective: u / depth, v / depth and
//   1 / depth vary linearly over the screen (with equal depths the mapping is
//   affine, and one affine map for a parallelogram);
// - the pixel shows texel (floor(u * width), floor(v * height)), held to
//   the texture's edges: the nearest texel, no filtering.
// Alpha 255 copies the texel, lower values blend it over the pixel. Corners
// that are not finite, or depths that are not positive, draw nothing. A large
// quad's rows are drawn on all the cores, to the same picture.
void draw_textured_quad(const PixelBuffer& texture, PixelBuffer& target, const QuadCorner (&corners)[4], int alpha);

// dst + (src - dst) * alpha / 255, to the nearest.
std::uint8_t blend_byte(int source, int destination, int alpha);

}  // namespace tinydesk
