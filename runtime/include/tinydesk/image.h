// Image facility: numbered bitmaps.
#pragma once

#include "tinydesk/types.h"

namespace tinydesk {

// The depth the drawing variant gives an image created without one: 32 in the
// context variant, the display's depth in the single-state variant.
constexpr int image_default_depth = 0;

// Creates image `number` (freeing an old one of that number), black. Depth 24
// or 32. In the context variant an image of the default depth holds
// 0xFF000000 in every pixel: its unshown fourth bytes are 0xFF, and drawing
// keeps them. Answers its handle, or 0.
Handle image_create(int number, int width, int height, int depth = image_default_depth);

Handle image_get_handle(int number);
Canvas image_get_canvas(int number);

}  // namespace tinydesk
