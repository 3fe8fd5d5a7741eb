// Text on the open drawing. Letters are painted even in invert mode: the
// mode changes how shapes and images combine, never how text is written.
#include <algorithm>

#include "draw_state.h"
#include "font.h"
#include "tinydesk/draw.h"

namespace tinydesk {

namespace {
// Writes a text into the open drawing's picture, one glyph per byte, and measures it by the same
// walk. The public calls fill in the colours they were not given from the drawing's state, turn
// its font handle into a font and hand over to put_text_in, which paints the background box, then
// the ink over it, then marks a window as changed. The pen moves by the very advances that
// measure_text_in adds up, so the box spans the pen's whole path.
bool open() { return drawing().target != nullptr; }

void changed() {
    if (drawing().window) drawing().window_dirty = true;
}

// Both corners are inclusive. A box wholly off the picture clips to an empty range, so no pixel is
// stored.
void fill_box(PixelBuffer& picture, int left, int top, int right, int bottom, std::uint32_t pixel) {
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, picture.width - 1);
    bottom = std::min(bottom, picture.height - 1);
    for (int y = top; y <= bottom; ++y) {
        std::uint8_t* where = picture.at(left, y);
        for (int x = left; x <= right; ++x, where += picture.bytes_per_pixel) store_pixel(where, pixel);
    }
}

// The glyph's top row lies glyph.top above the baseline: with baseline 20 and top 9, row 0 lands
// on y 11. Any coverage but 0 paints the full pixel, without blending.
void paint_glyph(PixelBuffer& picture, const Glyph& glyph, int pen_x, int baseline, std::uint32_t pixel) {
    const int origin_x = pen_x + glyph.left;
    const int origin_y = baseline - glyph.top;
    for (int row = 0; row < glyph.rows; ++row) {
        const int y = origin_y + row;
        if (y < 0 || y >= picture.height) continue;
        const std::uint8_t* coverage = glyph.coverage.data() + static_cast<std::size_t>(row) * glyph.width;
        for (int column = 0; column < glyph.width; ++column) {
            const int x = origin_x + column;
            if (coverage[column] && x >= 0 && x < picture.width) store_pixel(picture.at(x, y), pixel);
        }
    }
}
}  // namespace

int measure_text_in(Font& font, const Text& text) {
    int width = 0;
    // The cast keeps bytes from 0x80 up from turning negative where char is signed.
    for (const char byte : text) width += font.glyph(static_cast<unsigned char>(byte)).advance;
    return width;
}

void put_text_in(Font& font, int x, int y, const Text& text, Colour front, Colour background, bool opaque) {
    if (!open() || text.empty()) return;
    PixelBuffer& picture = *drawing().target;
    if (opaque) {
        const int width = measure_text_in(font, text);
        if (width > 0) fill_box(picture, x, y, x + width - 1, y + font.line_height() - 1, pixel_from_colour(background));
    }
    const std::uint32_t ink = pixel_from_colour(front);
    const int baseline = y + font.ascender();
    int pen_x = x;
    for (const char byte : text) {
        const Glyph& glyph = font.glyph(static_cast<unsigned char>(byte));
        paint_glyph(picture, glyph, pen_x, baseline, ink);
        pen_x += glyph.advance;
    }
    changed();
}

void draw_put_text(int x, int y, const Text& text) {
    if (!open()) return;
    draw_put_text(x, y, text, drawing().front, drawing().text_background);
}

void draw_put_text(int x, int y, const Text& text, Colour front) {
    if (!open()) return;
    draw_put_text(x, y, text, front, drawing().text_background);
}

// The colours given here serve this one text: the drawing's own stay as they were.
void draw_put_text(int x, int y, const Text& text, Colour front, Colour background) {
    if (!open()) return;
    Font* font = font_for_drawing(drawing().font);
    if (font == nullptr) return;
    put_text_in(*font, x, y, text, front, background, !(drawing().mode & draw_mode_transparent));
}

void draw_set_font(Handle font) {
    if (!open()) return;
    // The handle is looked up at each use, not here: where no font answers to it, texts paint
    // nothing and measure 0.
    drawing().font = font;
}

int draw_measure_text(const Text& text) {
    if (!open()) return 0;
    Font* font = font_for_drawing(drawing().font);
    return font == nullptr ? 0 : measure_text_in(*font, text);
}

}  // namespace tinydesk
