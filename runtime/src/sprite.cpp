#include "tinydesk/sprite.h"

#include <algorithm>
#include <cstring>
#include "ending.h"
#include "handles.h"
#include "image_record.h"
#include "numbered_table.h"

namespace tinydesk {

void draw_forget(const PixelBuffer& picture);
PixelBuffer* screen_back_buffer();

namespace {
struct Sprite {
    Handle handle = 0;
    int flags = 0;
    PixelBuffer picture;
};
NumberedTable<Sprite> sprites([](int, Sprite& sprite) { draw_forget(sprite.picture); });
}  // namespace

Handle sprite_create(int number, int width, int height, int flags) {
    sprites.free(number);
    if (width <= 0 || height <= 0 || screen_back_buffer() == nullptr) return 0;
    auto sprite = std::make_unique<Sprite>();
    if (!sprite->picture.reset(width, height)) return 0;
    sprite->flags = flags;
    sprite->handle = new_handle();
    return sprites.put(number, std::move(sprite)).handle;
}

Canvas sprite_get_canvas(int number) {
    if (sprites.find(number) == nullptr) return {};
    return {CanvasKind::sprite, number};
}

void sprite_display(int number, int x, int y) {
    PixelBuffer* sprite = sprite_picture(number);
    PixelBuffer* back = screen_back_buffer();
    if (sprite && back) copy_picture(*sprite, *back, x, y);
}

PixelBuffer* sprite_picture(int number) {
    Sprite* sprite = sprites.find(number);
    return sprite ? &sprite->picture : nullptr;
}

int sprite_flags(int number) {
    const Sprite* sprite = sprites.find(number);
    return sprite ? sprite->flags : 0;
}

void copy_picture(const PixelBuffer& source, PixelBuffer& destination, int x, int y) {
    const int left = std::max(x, 0), top = std::max(y, 0);
    const int right = std::min(x + source.width, destination.width);
    const int bottom = std::min(y + source.height, destination.height);
    if (left >= right || top >= bottom) return;
    for (int row = top; row < bottom; ++row) {
        const std::uint8_t* from = source.at(left - x, row - y);
        std::uint8_t* to = destination.at(left, row);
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
