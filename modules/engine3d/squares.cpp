// Textured squares added into a band of the picture's rows.
#include "squares.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstring>

namespace engine3d {

void find_spans(Texels& texture) {
    // A row with no lit texel keeps first at the width and last at -1, an empty range that
    // add_square skips. In a row 8 wide with texels 2 and 5 lit, first is 2 and last 5.
    texture.first.assign(texture.height, texture.width);
    texture.last.assign(texture.height, -1);
    for (int y = 0; y < texture.height; ++y)
        for (int x = 0; x < texture.width; ++x) {
            if (texture.texels[static_cast<std::size_t>(y) * texture.width + x] != 0) {
                texture.first[y] = std::min(texture.first[y], x);
                texture.last[y] = x;
            }
        }
}

namespace {
// One square's rows from first_row to end_row - 1, those it shows.
void add_square(const Target& target, const Square& square, int first_row, int end_row) {
    const Texels& texels = *square.texels;
    const int width = texels.width;
    // Colours in 1/256 steps.
    const auto blue = static_cast<short>(square.blue << 8), green = static_cast<short>(square.green << 8),
               red = static_cast<short>(square.red << 8);
    // With the colour shifted up 8 bits, the high half of each 16-bit product is texel * colour /
    // 256: 200 and 114 give 89. The lanes are multiplied as unsigned, so a short that turned
    // negative does no harm. The 0 lane leaves the pixel's fourth byte unchanged.
    const __m128i colour = _mm_setr_epi16(blue, green, red, 0, blue, green, red, 0);
    const __m128i zero = _mm_setzero_si128();
    // Cut to the band, so that cores drawing other bands never write the same row.
    const int y0 = std::max(square.y0, first_row), y1 = std::min(square.y1, end_row);
    for (int y = y0; y < y1; ++y) {
        const int v = y - square.top;
        // Only the pixels over the row's lit texels.
        const int from = std::max(square.x0, square.left + texels.first[v]);
        // last is inclusive, hence the + 1 for an exclusive end.
        const int to = std::min(square.x1, square.left + texels.last[v] + 1);
        if (from >= to) continue;
        const std::uint32_t* texel = &texels.texels[static_cast<std::size_t>(v) * width + (from - square.left)];
        auto* out = reinterpret_cast<std::uint32_t*>(target.pixels + static_cast<std::ptrdiff_t>(y) * target.pitch) + from;
        int x = from;
        // Four pixels at a time: texel times colour, added with saturation.
        for (; x + 4 <= to; x += 4, out += 4, texel += 4) {
            // Unaligned loads are needed, as a span may start at any column.
            const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(texel));
            const __m128i low = _mm_mulhi_epu16(_mm_unpacklo_epi8(four, zero), colour);
            const __m128i high = _mm_mulhi_epu16(_mm_unpackhi_epi8(four, zero), colour);
            const __m128i under = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out));
            // Products reach at most 254, so packing back to bytes loses nothing; the sum stops at
            // 255 instead of wrapping.
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_adds_epu8(under, _mm_packus_epi16(low, high)));
        }
        // The last one to three pixels get the same arithmetic, so the result does not depend on
        // where the groups of four end.
        for (; x < to; ++x, ++out, ++texel) {
            const __m128i one = _mm_cvtsi32_si128(static_cast<int>(*texel));
            const __m128i added = _mm_packus_epi16(_mm_mulhi_epu16(_mm_unpacklo_epi8(one, zero), colour), zero);
            *out = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_adds_epu8(_mm_cvtsi32_si128(static_cast<int>(*out)), added)));
        }
    }
}
}  // namespace

void add_squares(const Target& target, const std::vector<Square>& squares, int first_row, int end_row) {
    for (const Square& square : squares)
        if (square.y0 < end_row && square.y1 > first_row) add_square(target, square, first_row, end_row);
}

void clear_rows(const Target& target, int first_row, int end_row) {
    for (int y = first_row; y < end_row; ++y)
        std::memset(target.pixels + static_cast<std::ptrdiff_t>(y) * target.pitch, 0, static_cast<std::size_t>(target.width) * 4);
}

}  // namespace engine3d
