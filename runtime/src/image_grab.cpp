// A new image cut out of another one.
#include <algorithm>
#include <cstdint>
#include <utility>

#include "shared.h"
#include "tinydesk/image.h"

namespace tinydesk {

Handle image_grab(int source, int number, int x, int y, int width, int height) {
    const PixelBuffer* from = image_picture(source);
    if (from == nullptr || width <= 0 || height <= 0) return 0;
    // The cut is made first, so that a new image under the source's own
    // number replaces it only once nothing more is read from it.
    PixelBuffer part;
    if (!part.reset(width, height, from->bytes_per_pixel)) return 0;
    const int left = std::max(x, 0), top = std::max(y, 0);
    const int right = static_cast<int>(std::min<std::int64_t>(static_cast<std::int64_t>(x) + width, from->width));
    const int bottom = static_cast<int>(std::min<std::int64_t>(static_cast<std::int64_t>(y) + height, from->height));
    if (left < right && top < bottom) copy_part(*from, left, top, right - left, bottom - top, part, left - x, top - y);

    const Handle handle = image_create(number, width, height, from->bytes_per_pixel == 3 ? 24 : 32);
    PixelBuffer* made = image_picture(number);
    if (handle == 0 || made == nullptr) return 0;
    made->bytes = std::move(part.bytes);
    return handle;
}

}  // namespace tinydesk
