/*
 * Carries out the moves, assignments and resizes of pictures and tells a single watcher when the
 * watched picture's bytes may lie elsewhere. Each operation updates the fields first and notifies
 * afterwards, so the callback sees the finished state. A new watch_picture call replaces the
 * previous watch.
 */
#include "pixels.h"

#include <new>
#include <utility>

namespace tinydesk {

namespace {
const PixelBuffer* watched = nullptr;
void (*watched_moved)() = nullptr;

void check_watched(const PixelBuffer* picture) {
    if (picture == watched && watched_moved != nullptr) watched_moved();
}
}  // namespace

void watch_picture(const PixelBuffer* picture, void (*moved)()) {
    watched = picture;
    watched_moved = moved;
}

PixelBuffer::PixelBuffer(PixelBuffer&& other) noexcept
    : width(other.width), height(other.height), bytes_per_pixel(other.bytes_per_pixel), pitch(other.pitch),
      bytes(std::move(other.bytes)) {
    check_watched(&other);
}

PixelBuffer& PixelBuffer::operator=(const PixelBuffer& other) {
    width = other.width;
    height = other.height;
    bytes_per_pixel = other.bytes_per_pixel;
    pitch = other.pitch;
    bytes = other.bytes;
    check_watched(this);
    return *this;
}

PixelBuffer& PixelBuffer::operator=(PixelBuffer&& other) noexcept {
    width = other.width;
    height = other.height;
    bytes_per_pixel = other.bytes_per_pixel;
    pitch = other.pitch;
    bytes = std::move(other.bytes);
    check_watched(this);
    // Both sides are told: this picture's bytes were replaced and the other's were taken away.
    check_watched(&other);
    return *this;
}

// Negative sizes count as 0. A row of 5 pixels at 3 bytes needs 15 bytes and gets a pitch of 16.
bool PixelBuffer::reset(int new_width, int new_height, int new_bytes_per_pixel) {
    width = new_width > 0 ? new_width : 0;
    height = new_height > 0 ? new_height : 0;
    bytes_per_pixel = new_bytes_per_pixel;
    // Rows of 24-bit pictures are padded to whole words, as bitmaps are.
    pitch = (width * bytes_per_pixel + 3) & ~3;
    try {
        bytes.assign(static_cast<std::size_t>(pitch) * static_cast<std::size_t>(height), 0);
    } catch (const std::bad_alloc&) {
        // The old picture is gone by now, so a failure leaves an empty one and still notifies.
        width = height = pitch = 0;
        bytes.clear();
        check_watched(this);
        return false;
    }
    check_watched(this);
    return true;
}

}  // namespace tinydesk
