// Image facility: numbered bitmaps.
#pragma once

#include "tinydesk/types.h"

namespace tinydesk {

// The depth the drawing variant gives an image created without one: 32 in the
// context variant, the display's depth in the single-state variant.
constexpr int image_default_depth = 0;

// Creates image `number` (freeing an old one of that number), black. Depth 24
// or 32. Answers its handle, or 0.
Handle image_create(int number, int width, int height, int depth = image_default_depth);

// Creates image `number` of width x height, of the same depth as image
// `source`, from the rectangle of the source at (x, y): only the part that lies
// inside the source is copied, the rest stays black. The source may be the
// image it replaces. Answers the new image's handle, or 0 (and nothing
// changes) when the source is missing or the size empty.
Handle image_grab(int source, int number, int x, int y, int width, int height);

Handle image_get_handle(int number);
Canvas image_get_canvas(int number);

}  // namespace tinydesk
