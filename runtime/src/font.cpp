#include "font.h"

#include <map>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include "ending.h"
#include "handles.h"
#include "numbered_table.h"
#include "tinydesk/font.h"

namespace tinydesk {

namespace {
// Faces may be closed as late as the exit, so the library is never closed.
FT_Library library() {
    static FT_Library shared = [] {
        FT_Library opened = nullptr;
        if (FT_Init_FreeType(&opened) != 0) return static_cast<FT_Library>(nullptr);
        return opened;
    }();
    return shared;
}

// fontconfig keeps what it read of its configuration until it is told to end.
struct FontconfigSession {
    bool started = FcInit();
    ~FontconfigSession() {
        if (started) FcFini();
    }
};

int floor_pixels(FT_Pos value) { return static_cast<int>(value >= 0 ? value / 64 : -((-value + 63) / 64)); }
int ceil_pixels(FT_Pos value) { return -floor_pixels(-value); }

}  // namespace

std::unique_ptr<Font> Font::open(const std::string& path, int index, int pixel_height, bool slanted) {
    FT_Library shared = library();
    if (shared == nullptr || path.empty() || pixel_height <= 0) return nullptr;
    FT_Face face = nullptr;
    if (FT_New_Face(shared, path.c_str(), index, &face) != 0) return nullptr;
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixel_height)) != 0) {
        FT_Done_Face(face);
        return nullptr;
    }
    if (slanted) {
        // The lean FreeType gives its own synthetic obliques: x += y * 0.2.
        FT_Matrix shear{0x10000, 0x0366A, 0, 0x10000};
        FT_Set_Transform(face, &shear, nullptr);
    }
    std::unique_ptr<Font> font(new Font(face));
    font->ascender_ = ceil_pixels(face->size->metrics.ascender);
    font->descender_ = floor_pixels(face->size->metrics.descender);
    return font;
}

Font::Font(void* face) : face_(face) {}

Font::~Font() { FT_Done_Face(static_cast<FT_Face>(face_)); }

const Glyph& Font::glyph(unsigned char byte) {
    std::unique_ptr<Glyph>& kept = by_byte_[byte];
    if (!kept) kept = std::make_unique<Glyph>(glyph_of_code_point(code_point_of_byte(byte)));
    return *kept;
}

Glyph Font::glyph_of_code_point(std::uint32_t code_point) {
    Glyph glyph;
    auto face = static_cast<FT_Face>(face_);
    // A character the face lacks shows as its missing-glyph box, as it would anywhere.
    const FT_UInt index = FT_Get_Char_Index(face, code_point);
    // Hinted for black and white and rendered that way: no pixel is ever blended.
    if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) return glyph;
    FT_GlyphSlot slot = face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0) return glyph;
    glyph.advance = static_cast<int>((slot->advance.x + 32) / 64);
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    const FT_Bitmap& bitmap = slot->bitmap;
    glyph.width = static_cast<int>(bitmap.width);
    glyph.rows = static_cast<int>(bitmap.rows);
    glyph.coverage.assign(static_cast<std::size_t>(glyph.width) * glyph.rows, 0);
    const int pitch = bitmap.pitch;
    for (int row = 0; row < glyph.rows; ++row) {
        // A negative pitch stores the rows from the bottom up.
        const unsigned char* bits = bitmap.buffer + (pitch >= 0 ? row * pitch : (glyph.rows - 1 - row) * -pitch);
        for (int column = 0; column < glyph.width; ++column) {
            bool on = false;
            if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
                on = (bits[column >> 3] >> (7 - (column & 7))) & 1;
            } else if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
                // Only a face's own grey strikes come here; half coverage counts as ink.
                on = bits[column] >= 128;
            }
            glyph.coverage[static_cast<std::size_t>(row) * glyph.width + column] = on ? 1 : 0;
        }
    }
    return glyph;
}

FontFile find_font_file(const std::string& family, bool bold, bool italic) {
    FontFile found;
    static FontconfigSession session;
    if (!session.started) return found;
    FcPattern* pattern = FcPatternCreate();
    if (pattern == nullptr) return found;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    if (match != nullptr) {
        FcChar8* file = nullptr;
        int index = 0;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file != nullptr) {
            found.path = reinterpret_cast<const char*>(file);
            if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) found.index = index;
            int slant = FC_SLANT_ROMAN;
            if (FcPatternGetInteger(match, FC_SLANT, 0, &slant) == FcResultMatch) found.italic = slant != FC_SLANT_ROMAN;
        }
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return found;
}

Font* system_font() {
    static std::unique_ptr<Font> font = [] {
        // fontconfig answers its best guess for a missing family, so the
        // generic family is only the last resort when that guess cannot be read.
        for (const char* family : {system_font_family, "sans-serif"}) {
            const FontFile file = find_font_file(family, true, false);
            if (auto opened = Font::open(file.path, file.index, system_font_pixels)) return opened;
        }
        return std::unique_ptr<Font>{};
    }();
    return font.get();
}

namespace {
// The numbered fonts of the font facility, and the handles they answer.
struct LoadedFont {
    Handle handle = 0;
    std::unique_ptr<Font> face;
};
NumberedTable<LoadedFont> fonts;

void free_font(int number) { fonts.free(number); }
}  // namespace

Handle font_load(int number, const Text& face, int points, int flags) {
    free_font(number);
    if (points < 1 || points > 10000) return 0;
    const bool bold = (flags & font_bold) != 0;
    const bool italic = (flags & font_italic) != 0;
    const FontFile file = find_font_file(face, bold, italic);
    std::unique_ptr<Font> opened = Font::open(file.path, file.index, font_pixels_for_points(points), italic && !file.italic);
    if (!opened) return 0;
    LoadedFont& loaded = fonts.create(number);
    loaded.handle = new_handle();
    loaded.face = std::move(opened);
    return loaded.handle;
}

Handle font_get_handle(int number) {
    const LoadedFont* loaded = fonts.find(number);
    return loaded ? loaded->handle : 0;
}

Font* font_for_drawing(Handle font) {
    const LoadedFont* loaded = font != 0 ? fonts.find_if([&](const LoadedFont& each) { return each.handle == font; }) : nullptr;
    return loaded ? loaded->face.get() : system_font();
}

void release_fonts() { fonts.free_all(); }

}  // namespace tinydesk
