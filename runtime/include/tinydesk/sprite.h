// Sprite facility: off-screen pictures in the screen's format.
#pragma once

#include "tinydesk/types.h"

namespace tinydesk {

// Flag 4: the sprite can be a 3D sprite's texture.
constexpr int sprite_texture = 4;

// Creates sprite `number` of width x height, black. Answers its handle, or 0.
Handle sprite_create(int number, int width, int height, int flags);
Canvas sprite_get_canvas(int number);

// The part of the sprite that sprite_display copies, until set again: the
// rectangle at (x, y), width x height, shortened to the sprite's right and
// bottom edges; a start left of or above the sprite is kept. A new sprite
// copies the whole of itself.
void sprite_clip(int number, int x, int y, int width, int height);

// Copies the sprite's part opaquely onto the back buffer with its top-left
// corner at (x, y), clipped to the screen. Whatever of the part lies outside
// the sprite is cut off on the screen side too, so sprite pixel (sx, sy)
// always lands at (x + sx - clip x, y + sy - clip y); a part of no width or
// height copies nothing.
void sprite_display(int number, int x, int y);

// 3D sprites: textured quads drawn between sprite3d_begin and sprite3d_end.
int sprite3d_init();
Handle sprite3d_create(int number, int sprite);
// The quad's size, its corners the rectangle (0, 0) to (width, height).
void sprite3d_zoom(int number, int width, int height);
// Four free corners, relative to where the quad is displayed: top-left,
// top-right, bottom-right, bottom-left, each with a depth (1.0 for a flat
// quad). The picture is mapped onto them in perspective (affine when the
// depths are equal); each covered pixel shows the texel under its centre.
// sprite3d_zoom makes the quad a rectangle again.
void sprite3d_transform(int number, float x1, float y1, float z1, float x2, float y2, float z2, float x3, float y3,
                        float z3, float x4, float y4, float z4);
void sprite3d_begin();
void sprite3d_display(int number, int x, int y, int alpha = 255);
void sprite3d_end();

}  // namespace tinydesk
