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

// Creates image `number` of width x height, of the same depth as image
// `source`, from the rectangle of the source at (x, y): only the part that lies
// inside the source is copied, the rest stays black. The source may be the
// image it replaces. Answers the new image's handle, or 0 (and nothing
// changes) when the source is missing or the size empty.
Handle image_grab(int source, int number, int x, int y, int width, int height);

Handle image_get_handle(int number);
Canvas image_get_canvas(int number);

// The file formats of image_save: "PNG" read as a little-endian number.
constexpr int image_format_png = 0x474E50;

// Makes image_save write PNG files (8-bit RGBA, every alpha 255, no row
// filters, zlib level 9). Without it image_save writes nothing.
void image_register_png_encoder();

// Writes image `number` to the file `path` in a registered format, replacing
// a file of that name (the new file takes its place whole, or nothing changes).
// Non-zero when the file was written; 0 for a missing image, a format not
// registered, or a folder that cannot be written.
int image_save(int number, const Text& path, int format);

// Loads a Windows bitmap, an icon or (once its decoder is registered) a JPEG
// file as image `number`, freeing an old image of that number first, even
// when the load fails. The kind is told by the file's first bytes, not its
// name. Bitmaps of 32 bits load as 32-bit images (the fourth byte from the
// file's alpha mask, else 0), every other bitmap and every JPEG as 24 bits;
// an icon loads its largest entry as 32 bits with the alpha in the fourth
// byte. Answers the new handle, or 0 for a file that is missing, no regular
// file, damaged, of another kind, or larger than 32,768 pixels a side or 64 Mi
// pixels in all.
Handle image_load(int number, const Text& path);

// From here on image_load reads JPEG files too (libjpeg), as 24-bit images.
void image_register_jpeg_decoder();

// Image `destination` becomes a copy of image `source`, of the same size and
// depth (an old destination is freed). Answers the copy's handle; 0, with
// nothing changed, when there is no source.
Handle image_copy(int source, int destination);

// Stretches image `number` in place to width x height. Raw mode takes the
// nearest pixel, the one under (x * old width / width, y * old height /
// height); smooth mode blends: neighbours weighed by distance when enlarging,
// the covered area's average when shrinking. The same size leaves it as it
// is. Answers the image's handle, which stays the same; 0 for a missing
// image or a size a loaded picture could not have (the image then unchanged).
constexpr int image_resize_smooth = 0;
constexpr int image_resize_raw = 1;
Handle image_resize(int number, int width, int height, int mode);

}  // namespace tinydesk
