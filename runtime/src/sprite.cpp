#include "tinydesk/sprite.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

#include "ending.h"
#include "image_record.h"

namespace tinydesk {

void draw_forget(const PixelBuffer& picture);
PixelBuffer* screen_back_buffer();

namespace {
struct Sprite {
    Handle handle = 0;
    int flags = 0;
    PixelBuffer picture;
};
std::map<int, std::unique_ptr<Sprite>> sprites;
Handle next_handle = 0x30000;

void free_sprite(int number) {
    auto found = sprites.find(number);
    if (found == sprites.end()) return;
    draw_forget(found->second->picture);
    sprites.erase(found);
}
}  // namespace

Handle sprite_create(int number, int width, int height, int flags) {
    free_sprite(number);
    if (width <= 0 || height <= 0 || screen_back_buffer() == nullptr) return 0;
    auto sprite = std::make_unique<Sprite>();
    if (!sprite->picture.reset(width, height)) return 0;
    sprite->flags = flags;
    sprite->handle = next_handle++;
    const Handle handle = sprite->handle;
    sprites[number] = std::move(sprite);
    return handle;
}

Canvas sprite_get_canvas(int number) {
    if (sprites.find(number) == sprites.end()) return {};
    return {CanvasKind::sprite, number};
}

void sprite_display(int number, int x, int y) {
    PixelBuffer* sprite = sprite_picture(number);
    PixelBuffer* back = screen_back_buffer();
    if (sprite && back) copy_picture(*sprite, *back, x, y);
}

PixelBuffer* sprite_picture(int number) {
    auto found = sprites.find(number);
    return found == sprites.end() ? nullptr : &found->second->picture;
}

int sprite_flags(int number) {
    auto found = sprites.find(number);
    return found == sprites.end() ? 0 : found->second->flags;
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
    while (!sprites.empty()) free_sprite(sprites.begin()->first);
}

}  // namespace tinydesk
