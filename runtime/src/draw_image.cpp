// Images on the open drawing, at their own size or stretched, clipped to the
// canvas. In invert mode each colour byte becomes NOT (image OR destination).
#include <algorithm>
#include <cstring>
#include <vector>

#include "draw_state.h"
#include "shared.h"
#include "tinydesk/draw.h"

namespace tinydesk {

namespace {
void changed() {
    if (drawing().window) drawing().window_dirty = true;
}

void put_pixel(const std::uint8_t* from, int from_bytes, std::uint8_t* to, int to_bytes, bool invert) {
    if (invert) {
        store_pixel(to, ~(load_pixel(from) | load_pixel(to)) & 0xFFFFFFu);
    } else if (from_bytes == to_bytes) {
        std::memcpy(to, from, static_cast<std::size_t>(to_bytes));
    } else {
        store_pixel(to, load_pixel(from));
    }
}

// Destination pixel `offset` of a stretch of `size` pixels takes source pixel
// `offset * source_size / size`: nearest neighbour, the first pixels aligned.
int source_index(int offset, int size, int source_size) {
    return static_cast<int>(static_cast<std::int64_t>(offset) * source_size / size);
}

void stretch(const PixelBuffer& source, PixelBuffer& destination, int x, int y, int width, int height, bool invert) {
    const int left = std::max(x, 0), top = std::max(y, 0);
    const int right = static_cast<int>(std::min<std::int64_t>(static_cast<std::int64_t>(x) + width, destination.width));
    const int bottom =
        static_cast<int>(std::min<std::int64_t>(static_cast<std::int64_t>(y) + height, destination.height));
    if (left >= right || top >= bottom) return;
    std::vector<int> columns(static_cast<std::size_t>(right - left));
    for (int column = left; column < right; ++column)
        columns[column - left] = source_index(column - x, width, source.width);
    for (int row = top; row < bottom; ++row) {
        const int source_row = source_index(row - y, height, source.height);
        std::uint8_t* to = destination.at(left, row);
        for (int column = left; column < right; ++column, to += destination.bytes_per_pixel) {
            put_pixel(source.at(columns[column - left], source_row), source.bytes_per_pixel, to,
                      destination.bytes_per_pixel, invert);
        }
    }
}

void put_image(Handle image, int x, int y, int width, int height, bool natural_size) {
    DrawingState& state = drawing();
    if (state.target == nullptr) return;
    const PixelBuffer* found = image_picture_by_handle(image);
    if (found == nullptr || found->empty()) return;
    // An image drawn onto itself is read from a copy, so no pixel is read after it was written.
    PixelBuffer copy;
    if (found == state.target) copy = *found;
    const PixelBuffer& source = found == state.target ? copy : *found;
    const bool invert = state.mode & draw_mode_invert;
    if (natural_size) {
        width = source.width;
        height = source.height;
    }
    // A stretch to nothing, or to a negative size, draws nothing.
    if (width <= 0 || height <= 0) return;
    if (!invert && width == source.width && height == source.height) {
        copy_picture(source, *state.target, x, y);
    } else {
        stretch(source, *state.target, x, y, width, height, invert);
    }
    changed();
}
}  // namespace

void draw_put_image(Handle image, int x, int y) { put_image(image, x, y, 0, 0, true); }

void draw_put_image(Handle image, int x, int y, int width, int height) {
    put_image(image, x, y, width, height, false);
}

}  // namespace tinydesk
