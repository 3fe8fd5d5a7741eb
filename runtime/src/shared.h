// What the facilities share with one another: the pictures they draw on and
// copy between (the screen's back buffer, images, sprites), the calls that
// keep the one open drawing safe when a picture goes, and the window a screen
// stands in. Each facility keeps its own state private; this is the whole of
// what it opens to the others.
#pragma once

#include "pixels.h"
#include "tinydesk/types.h"

namespace tinydesk {

struct WindowRecord;

// The screen's back buffer while a screen is open, else nullptr; the picture
// on view (the front buffer), else nullptr.
PixelBuffer* screen_back_buffer();
const PixelBuffer* screen_picture_on_view();
// A window is closing: a windowed screen inside it closes first.
void screen_window_closing(WindowRecord& window);

// Images and sprites by number (or an image by its handle); nullptr for none.
PixelBuffer* image_picture(int number);
PixelBuffer* image_picture_by_handle(Handle handle);
PixelBuffer* sprite_picture(int number);
// The flags a sprite was made with; 0 for no sprite.
int sprite_flags(int number);

// Makes the picture image `number` (freeing an old one of that number) under a
// new handle, which it answers; an empty picture only frees, and answers 0.
Handle image_adopt(int number, PixelBuffer&& picture);

// A picture is going away: a drawing open on it ends.
void draw_forget(const PixelBuffer& picture);
// A facility wrote into the canvas of the open drawing itself (not through a
// drawing call): a drawing on a window then shows it.
void canvas_written();

// Copies source onto destination at (x, y), clipped, opaque.
void copy_picture(const PixelBuffer& source, PixelBuffer& destination, int x, int y);
// Copies the width x height part of source at (source_x, source_y), which
// must lie inside it, onto destination at (x, y), clipped, opaque.
void copy_part(const PixelBuffer& source, int source_x, int source_y, int width, int height, PixelBuffer& destination,
               int x, int y);

}  // namespace tinydesk
