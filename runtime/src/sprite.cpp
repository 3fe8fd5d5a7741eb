/*
 * Keeps numbered off-screen pictures and copies rectangles of them onto the back buffer.
 * sprite_create puts a sprite in the table, sprite_clip narrows the part to show, and
 * sprite_display cuts that part to the picture and passes it to copy_part. copy_part then clips
 * against the destination and moves the pixels. A number with no sprite is not an error: the calls
 * then draw nothing or return an empty canvas, null or 0.
 */
#include "tinydesk/sprite.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "ending.h"
#include "handles.h"
#include "numbered_table.h"
#include "shared.h"

namespace tinydesk {

namespace {
struct Sprite {
    Handle handle = 0;
    int flags = 0;
    PixelBuffer picture;
    // The part sprite_display copies: the whole sprite until sprite_clip says otherwise.
    int clip_x = 0, clip_y = 0, clip_width = 0, clip_height = 0;
};
NumberedTable<Sprite> sprites([](int, Sprite& sprite) { draw_forget(sprite.picture); });
}  // namespace

Handle sprite_create(int number, int width, int height, int flags) {
    // The old sprite goes first, so a create that fails below leaves the number without a sprite
    // instead of with its former one.
    sprites.free(number);
    if (width <= 0 || height <= 0 || screen_back_buffer() == nullptr) return 0;
    auto sprite = std::make_unique<Sprite>();
    if (!sprite->picture.reset(width, height)) return 0;
    sprite->flags = flags;
    sprite->clip_width = width;
    sprite->clip_height = height;
    sprite->handle = new_handle();
    return sprites.put(number, std::move(sprite)).handle;
}

// The canvas names the sprite by its number and holds no pointer to the picture.
Canvas sprite_get_canvas(int number) {
    if (sprites.find(number) == nullptr) return {};
    return {CanvasKind::sprite, number};
}

void sprite_clip(int number, int x, int y, int width, int height) {
    Sprite* found = sprites.find(number);
    if (found == nullptr) return;
    Sprite& sprite = *found;
    // A part that runs past the right or bottom edge is shortened to it; one
    // that starts before the left or top edge keeps its start.
    const std::int64_t right = static_cast<std::int64_t>(x) + width, bottom = static_cast<std::int64_t>(y) + height;
    sprite.clip_x = x;
    sprite.clip_y = y;
    // In a picture 100 wide, x = 80 with width = 50 ends at 130, so the width becomes 20. With x =
    // 120 it becomes -20, which sprite_display takes as nothing to draw.
    sprite.clip_width = right > sprite.picture.width ? sprite.picture.width - x : width;
    sprite.clip_height = bottom > sprite.picture.height ? sprite.picture.height - y : height;
}

void sprite_display(int number, int x, int y) {
    const Sprite* found = sprites.find(number);
    PixelBuffer* back = screen_back_buffer();
    if (found == nullptr || back == nullptr) return;
    const Sprite& sprite = *found;
    if (sprite.clip_width <= 0 || sprite.clip_height <= 0) return;
    // Whatever of the part lies outside the sprite is cut off on both sides
    // alike: source pixel (sx, sy) always lands at (x + sx - clip_x, y + sy - clip_y).
    const int left = std::max(sprite.clip_x, 0), top = std::max(sprite.clip_y, 0);
    // With clip_x = -10 and clip_width = 50 in a picture 100 wide, left is 0 and right is 40: 40
    // columns are copied, starting at x + 10. The sum is made in 64 bits so that a large clip
    // cannot overflow before it is cut.
    const int right = static_cast<int>(
        std::min<std::int64_t>(static_cast<std::int64_t>(sprite.clip_x) + sprite.clip_width, sprite.picture.width));
    const int bottom = static_cast<int>(
        std::min<std::int64_t>(static_cast<std::int64_t>(sprite.clip_y) + sprite.clip_height, sprite.picture.height));
    if (left >= right || top >= bottom) return;
    copy_part(sprite.picture, left, top, right - left, bottom - top, *back,
              static_cast<int>(static_cast<std::int64_t>(x) + left - sprite.clip_x),
              static_cast<int>(static_cast<std::int64_t>(y) + top - sprite.clip_y));
}

// The pointer leads into the table's own sprite, so it must not be kept once that number is
// created again or the sprites are released.
PixelBuffer* sprite_picture(int number) {
    Sprite* sprite = sprites.find(number);
    return sprite ? &sprite->picture : nullptr;
}

// A result of 0 can mean either a missing sprite or one created without flags.
int sprite_flags(int number) {
    const Sprite* sprite = sprites.find(number);
    return sprite ? sprite->flags : 0;
}

void copy_picture(const PixelBuffer& source, PixelBuffer& destination, int x, int y) {
    copy_part(source, 0, 0, source.width, source.height, destination, x, y);
}

// Clips against the destination only: the caller must pass a rectangle that already lies inside
// the source, as sprite_display and copy_picture do.
void copy_part(const PixelBuffer& source, int source_x, int source_y, int width, int height, PixelBuffer& destination,
               int x, int y) {
    // With x = -5 and width = 20, left is 0 and right is 15; the row then starts at source column
    // source_x + 5, so the picture is cut and not shifted.
    const int left = std::max(x, 0), top = std::max(y, 0);
    const int right = static_cast<int>(std::min<std::int64_t>(static_cast<std::int64_t>(x) + width, destination.width));
    const int bottom =
        static_cast<int>(std::min<std::int64_t>(static_cast<std::int64_t>(y) + height, destination.height));
    if (left >= right || top >= bottom) return;
    for (int row = top; row < bottom; ++row) {
        const std::uint8_t* from = source.at(source_x + left - x, source_y + row - y);
        std::uint8_t* to = destination.at(left, row);
        // Rows of equal pixel size are copied as raw bytes; otherwise each pixel is loaded and
        // stored singly, with the two pointers advancing by their own pixel sizes.
        if (source.bytes_per_pixel == destination.bytes_per_pixel) {
            std::memcpy(to, from, static_cast<std::size_t>(right - left) * source.bytes_per_pixel);
            continue;
        }
        for (int column = left; column < right; ++column, from += source.bytes_per_pixel, to += destination.bytes_per_pixel) {
            store_pixel(to, load_pixel(from));
        }
    }
}

void release_sprites() {
    sprites.free_all();
}

}  // namespace tinydesk
