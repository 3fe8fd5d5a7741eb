#include "backend/sdl_scale.h"

#include <algorithm>
#include <cstring>

namespace tinydesk {

namespace {

std::uint32_t pixel_at(const std::uint8_t* row, std::int64_t x) {
    std::uint32_t pixel;
    std::memcpy(&pixel, row + x * 4, 4);
    return pixel;
}

// `count` pixels from `in`, each written Factor times; the usual factors are
// compiled for themselves, so their inner loop is unrolled.
template <int Factor>
void widen(std::uint32_t* out, const std::uint8_t* in, int count) {
    for (int i = 0; i < count; ++i, out += Factor) {
        const std::uint32_t pixel = pixel_at(in, i);
        for (int k = 0; k < Factor; ++k) out[k] = pixel;
    }
}

void widen_by(std::uint32_t* out, const std::uint8_t* in, int count, int factor) {
    switch (factor) {
        case 1: std::memcpy(out, in, static_cast<std::size_t>(count) * 4); return;
        case 2: widen<2>(out, in, count); return;
        case 3: widen<3>(out, in, count); return;
        case 4: widen<4>(out, in, count); return;
        default:
            for (int i = 0; i < count; ++i, out += factor) std::fill_n(out, factor, pixel_at(in, i));
    }
}

// One row of the surface from one row of the picture whose first block starts
// at column x: the blocks cut to [0, width), black on either side.
void scale_row(std::uint32_t* out, int width, const std::uint8_t* in, int picture_width, int x, int factor) {
    const std::int64_t right = x + static_cast<std::int64_t>(picture_width) * factor;
    const int first = std::max(x, 0);
    const int end = static_cast<int>(std::min<std::int64_t>(right, width));
    if (first >= end) {
        std::fill_n(out, width, 0u);
        return;
    }
    std::fill(out, out + first, 0u);
    std::fill(out + end, out + width, 0u);
    int column = first;
    const std::int64_t into = static_cast<std::int64_t>(column) - x;  // columns into the picture's blocks
    std::int64_t source = into / factor;
    // A block cut by the left edge.
    if (into % factor != 0) {
        const std::int64_t block_end = x + (source + 1) * factor;
        const int cut = static_cast<int>(std::min<std::int64_t>(block_end, end));
        std::fill(out + column, out + cut, pixel_at(in, source));
        column = cut;
        ++source;
    }
    const int whole = (end - column) / factor;
    widen_by(out + column, in + source * 4, whole, factor);
    column += whole * factor;
    source += whole;
    // A block cut by the right edge.
    if (column < end) std::fill(out + column, out + end, pixel_at(in, source));
}

}  // namespace

int whole_factor(int picture_width, int picture_height, int width, int height) {
    if (picture_width <= 0 || picture_height <= 0 || width <= 0 || height <= 0) return 0;
    if (width % picture_width != 0 || height % picture_height != 0) return 0;
    const int factor = width / picture_width;
    return height / picture_height == factor ? factor : 0;
}

void scale_whole(const PixelBuffer& picture, int x, int y, int factor, Surface32 surface) {
    const bool drawn = factor >= 1 && picture.bytes_per_pixel == 4 && !picture.empty();
    const std::uint8_t* previous = nullptr;  // the surface row made from the same picture row
    std::int64_t previous_source = -1;
    for (int row = 0; row < surface.height; ++row) {
        auto* out = reinterpret_cast<std::uint32_t*>(surface.pixels + static_cast<std::ptrdiff_t>(row) * surface.pitch);
        const std::int64_t from_top = static_cast<std::int64_t>(row) - y;
        const std::int64_t source = drawn && from_top >= 0 ? from_top / factor : -1;
        if (source < 0 || source >= picture.height) {
            std::fill_n(out, surface.width, 0u);
            continue;
        }
        // The rows of one block are alike: the first is made, the others copied.
        if (source == previous_source) {
            std::memcpy(out, previous, static_cast<std::size_t>(surface.width) * 4);
        } else {
            scale_row(out, surface.width, picture.at(0, static_cast<int>(source)), picture.width, x, factor);
        }
        previous = reinterpret_cast<const std::uint8_t*>(out);
        previous_source = source;
    }
}

}  // namespace tinydesk
