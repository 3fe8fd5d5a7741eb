#include "pixels.h"

#include <new>

namespace tinydesk {

bool PixelBuffer::reset(int new_width, int new_height, int new_bytes_per_pixel) {
    width = new_width > 0 ? new_width : 0;
    height = new_height > 0 ? new_height : 0;
    bytes_per_pixel = new_bytes_per_pixel;
    // Rows of 24-bit pictures are padded to whole words, as bitmaps are.
    pitch = (width * bytes_per_pixel + 3) & ~3;
    try {
        bytes.assign(static_cast<std::size_t>(pitch) * static_cast<std::size_t>(height), 0);
    } catch (const std::bad_alloc&) {
        width = height = pitch = 0;
        bytes.clear();
        return false;
    }
    return true;
}

}  // namespace tinydesk
