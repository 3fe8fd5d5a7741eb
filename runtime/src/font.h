// Faces as the drawing facility writes with them: one FreeType face at one
// pixel size, its glyphs rendered in black and white once and kept, so a text
// is made of exactly the front colour and what lay under it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tinydesk/types.h"
#include "windows_1252.h"

namespace tinydesk {

// One rendered glyph: `rows` rows of `width` coverage bytes (0 or 1), placed
// `left` pixels right of the pen and `top` pixels above the baseline.
struct Glyph {
    int advance = 0;
    int left = 0;
    int top = 0;
    int width = 0;
    int rows = 0;
    std::vector<std::uint8_t> coverage;
};

class Font {
public:
    // Opens face `index` of a font file at a height in pixels; nullptr when
    // the file cannot be read as a scalable or fixed face of that size.
    // `slanted` leans an upright face's glyphs to the right, for an italic
    // style the family does not have.
    static std::unique_ptr<Font> open(const std::string& path, int index, int pixel_height, bool slanted = false);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    int ascender() const { return ascender_; }
    int descender() const { return descender_; }  // negative: below the baseline
    int line_height() const { return ascender_ - descender_; }

    // The glyph of one text byte (Windows-1252).
    const Glyph& glyph(unsigned char byte);
    // The glyph of a Unicode code point, rendered afresh.
    Glyph glyph_of_code_point(std::uint32_t code_point);

private:
    explicit Font(void* face);
    void* face_;  // FT_Face, kept out of this header
    int ascender_ = 0;
    int descender_ = 0;
    std::array<std::unique_ptr<Glyph>, 256> by_byte_{};
};

// The file and face index fontconfig offers for a family and style, or an
// empty path when it offers none.
struct FontFile {
    std::string path;
    int index = 0;
    bool italic = false;  // the face found is itself italic or oblique
};
FontFile find_font_file(const std::string& family, bool bold, bool italic);

// The system font: "DejaVu Sans" Bold at 13 pixels (any sans face where that
// family is missing), opened at first use and kept for the whole run. nullptr
// when the machine has no usable face at all.
Font* system_font();
constexpr const char* system_font_family = "DejaVu Sans";
constexpr int system_font_pixels = 13;

// The font a drawing writes with, by its handle: 0, or a handle of no loaded
// font (one freed since it was selected), is the system font.
Font* font_for_drawing(Handle font);

// The drawing's text operations for any font, on the open drawing: the width
// of a text (the sum of its advances, no kerning), and the text written with
// its top-left corner at (x, y), on its background box when `opaque`.
int measure_text_in(Font& font, const Text& text);
void put_text_in(Font& font, int x, int y, const Text& text, Colour front, Colour background, bool opaque);

}  // namespace tinydesk
