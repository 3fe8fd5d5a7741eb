// Drawing facility: 2D drawing on a window, screen, sprite or image canvas
// between draw_begin and draw_end. The program's drawing variant decides the
// extent of circles and lines; every drawing call without an open drawing
// does nothing, and reading a pixel then gives -1.
#pragma once

#include <cstdint>

#include "tinydesk/types.h"

namespace tinydesk {

// Colour from components, without clamping: red + green * 256 + blue * 65536.
constexpr Colour draw_rgb(int red, int green, int blue) {
    return static_cast<Colour>(static_cast<std::uint32_t>(red) + static_cast<std::uint32_t>(green) * 256u +
                               static_cast<std::uint32_t>(blue) * 65536u);
}

// Opens a drawing on a canvas (ending any open one): answers its device context,
// 0 on failure. A new
// drawing starts with a black front colour, an opaque white text background,
// filled shapes and the system font.
Handle draw_begin(Canvas canvas);
void draw_end();

// Mode flags: 1 transparent text background, 2 invert instead of painting,
// 4 outlined shapes.
constexpr int draw_mode_transparent = 1;
constexpr int draw_mode_invert = 2;
constexpr int draw_mode_outlined = 4;
void draw_set_mode(int mode);

void draw_set_colour(Colour front);
void draw_set_text_background(Colour background);

void draw_set_pixel(int x, int y, Colour colour);
Colour draw_get_pixel(int x, int y);  // -1 outside the canvas

// The rectangle between (x, y) and (x + width, y + height), whatever the signs,
// without its right and bottom edges.
void draw_box(int x, int y, int width, int height);
void draw_box(int x, int y, int width, int height, Colour colour);

// Discs: 2r + 1 pixels across centred on (x, y) in the context variant; 2r
// across, from x - r + 1 to x + r, in the single-state variant.
void draw_circle(int x, int y, int radius);
void draw_circle(int x, int y, int radius, Colour colour);
// Ellipses: as discs in the context variant; in the single-state variant the
// bounding box (x - rx, y - ry) to (x + rx, y + ry) without its right and
// bottom edge, one pixel left of and above a disc of the same radius.
void draw_ellipse(int x, int y, int radius_x, int radius_y);
void draw_ellipse(int x, int y, int radius_x, int radius_y, Colour colour);

// From (x, y) towards (x + width, y + height), leaving out the end point.
void draw_line(int x, int y, int width, int height);
void draw_line(int x, int y, int width, int height, Colour colour);

// From (x1, y1) to (x2, y2): the end point is left out in the context variant
// and drawn in the single-state variant. In the single-state variant the colour
// -1 is the current front colour.
void draw_segment(int x1, int y1, int x2, int y2);
void draw_segment(int x1, int y1, int x2, int y2, Colour colour);

// Text with its top-left corner at (x, y) in the current font: in the front
// colour, on the text background unless mode 1 is set. The forms with colours
// draw in them and then restore the drawing's own colours.
void draw_put_text(int x, int y, const Text& text);
void draw_put_text(int x, int y, const Text& text, Colour front);
void draw_put_text(int x, int y, const Text& text, Colour front, Colour background);
int draw_measure_text(const Text& text);  // width in pixels

// Writes the drawing's texts in a font by its handle (font_get_handle); 0, or
// a handle of no loaded font, selects the system font again. Each new drawing
// starts with the system font.
void draw_set_font(Handle font);

// Fills the connected area around (x, y): of the colour found there when
// border is -1, else up to the border colour.
void draw_flood_fill(int x, int y, Colour border, Colour colour);

// Draws image `image` (its handle) at natural size or stretched to width x height.
void draw_put_image(Handle image, int x, int y);
void draw_put_image(Handle image, int x, int y, int width, int height);

// The open drawing's pixels: the first byte and the distance between rows, or
// 0 when no drawing is open. Pixel (x, y) lies at buffer + y * pitch + x * bytes.
std::uint8_t* draw_get_pixel_buffer();
int draw_get_row_pitch();

}  // namespace tinydesk
