// Drawing facility: 2D drawing on a window, screen, sprite or image canvas
// between draw_begin and draw_end. The program's drawing variant decides the
// extent of circles and lines; every drawing call without an open drawing
// does nothing, and reading a pixel then gives -1.
#pragma once

#include <cstddef>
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

// Setting and reading pixels one by one is the inner loop of many programs,
// and the runtime is a shared library, so the common case is written out here:
// a drawing open on a 32-bit canvas, (x, y) inside it. The drawing facility
// keeps `draw_fast_pixels` current whenever the drawing or its picture's bytes
// change (a flip, a resize); its width and height are 0 when only the full
// calls will do. On a window, `writes_left` counts the writes the inline form
// may make before the window must be offered its picture (`counted` is set);
// other canvases are never offered, so their writes are not counted and
// `writes_left` stays above 0. Everything else goes out of line.
// (__builtin_memcpy: <cstring> would put names such as `index` into every program.)
struct DrawFastPixels {
    std::uint8_t* bytes = nullptr;
    std::ptrdiff_t pitch = 0;  // as wide as an address, so that no widening is needed per pixel
    int width = 0;
    int height = 0;
    int writes_left = 0;
    bool counted = false;
};
extern DrawFastPixels draw_fast_pixels;

void draw_set_pixel_out_of_line(int x, int y, Colour colour);
// Reading changes nothing (pure): the fast fields need not be read again after it.
[[gnu::pure]] Colour draw_get_pixel_out_of_line(int x, int y);

// Where (x, y) lies, for x and y inside the fast picture (so at least 0:
// widened as unsigned, they cost nothing).
inline std::uint8_t* draw_fast_pixel_at(const DrawFastPixels& fast, int x, int y) {
    return fast.bytes + static_cast<std::ptrdiff_t>(static_cast<unsigned>(y)) * fast.pitch +
           static_cast<std::ptrdiff_t>(static_cast<unsigned>(x)) * 4;
}

inline void draw_set_pixel(int x, int y, Colour colour) {
    DrawFastPixels& fast = draw_fast_pixels;
    if (static_cast<unsigned>(x) < static_cast<unsigned>(fast.width) &&
        static_cast<unsigned>(y) < static_cast<unsigned>(fast.height) && (!fast.counted || fast.writes_left > 0)) [[likely]] {
        if (fast.counted) --fast.writes_left;
        // The colour's bytes by the direct-write rule of a 32-bit screen (the
        // colour shifted down 16 places, sign and all, ORed over it turned
        // round): blue and green as one store, red as another, so the pixel's
        // fourth byte is kept without reading the pixel first.
        const auto c = static_cast<std::uint32_t>(colour);
        const auto high = static_cast<std::uint32_t>(colour >> 16);
        const auto blue_green = static_cast<std::uint16_t>(high | (c & 0xFF00u));
        const auto red = static_cast<std::uint8_t>(c | (high >> 16));
        std::uint8_t* where = draw_fast_pixel_at(fast, x, y);
        __builtin_memcpy(where, &blue_green, 2);
        where[2] = red;
        return;
    }
    draw_set_pixel_out_of_line(x, y, colour);
}

// -1 outside the canvas.
inline Colour draw_get_pixel(int x, int y) {
    const DrawFastPixels& fast = draw_fast_pixels;
    if (static_cast<unsigned>(x) < static_cast<unsigned>(fast.width) &&
        static_cast<unsigned>(y) < static_cast<unsigned>(fast.height)) [[likely]] {
        std::uint32_t word;
        __builtin_memcpy(&word, draw_fast_pixel_at(fast, x, y), 4);
        // Bytes blue, green, red, unused turned round and the unused one
        // shifted out: red + green * 256 + blue * 65536.
        return static_cast<Colour>(__builtin_bswap32(word) >> 8);
    }
    return draw_get_pixel_out_of_line(x, y);
}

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
