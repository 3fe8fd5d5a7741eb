// Images and sprites as the drawing facility and the blitters see them.
#pragma once

#include "pixels.h"
#include "tinydesk/types.h"

namespace tinydesk {

PixelBuffer* image_picture(int number);
PixelBuffer* image_picture_by_handle(Handle handle);
PixelBuffer* sprite_picture(int number);

// Makes the picture image `number` (freeing an old one of that number) under a
// new handle, which it answers; an empty picture only frees, and answers 0.
Handle image_adopt(int number, PixelBuffer&& picture);

// Copies source onto destination at (x, y), clipped, opaque.
void copy_picture(const PixelBuffer& source, PixelBuffer& destination, int x, int y);
// Copies the width x height part of source at (source_x, source_y), which
// must lie inside it, onto destination at (x, y), clipped, opaque.
void copy_part(const PixelBuffer& source, int source_x, int source_y, int width, int height, PixelBuffer& destination,
               int x, int y);

}  // namespace tinydesk
