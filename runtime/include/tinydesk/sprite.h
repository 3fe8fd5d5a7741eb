// Sprite facility: off-screen pictures in the screen's format.
#pragma once

#include "tinydesk/types.h"

namespace tinydesk {

// Flag 4: the sprite can be a 3D sprite's texture.
constexpr int sprite_texture = 4;

// Creates sprite `number` of width x height, black. Answers its handle, or 0.
Handle sprite_create(int number, int width, int height, int flags);
Canvas sprite_get_canvas(int number);

// Copies the whole sprite opaquely onto the back buffer at (x, y), clipped.
void sprite_display(int number, int x, int y);

// 3D sprites: textured quads drawn between sprite3d_begin and sprite3d_end.
int sprite3d_init();
Handle sprite3d_create(int number, int sprite);
void sprite3d_zoom(int number, int width, int height);
void sprite3d_begin();
void sprite3d_display(int number, int x, int y, int alpha = 255);
void sprite3d_end();

}  // namespace tinydesk
