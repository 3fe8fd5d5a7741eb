// 3D sprites: a sprite's picture used as the texture of a quad on the back
// buffer, drawn at a zoomed size with nearest-neighbour sampling and alpha.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "backend/backend.h"
#include "ending.h"
#include "handles.h"
#include "image_record.h"
#include "numbered_table.h"
#include "tinydesk/sprite.h"

namespace tinydesk {

int sprite_flags(int number);
PixelBuffer* screen_back_buffer();

namespace {
struct Sprite3D {
    Handle handle = 0;
    int sprite = 0;  // the texture is looked up by number, so drawing into the sprite later shows
    int width = 0, height = 0;
};
NumberedTable<Sprite3D> sprites3d;
bool started = false;
bool in_scene = false;

// dst + (src - dst) * alpha / 255 to the nearest: 255 is odd, so no value lies halfway.
std::uint8_t blend(int source, int destination, int alpha) {
    const int difference = (source - destination) * alpha;
    const int step = difference >= 0 ? (2 * difference + 255) / 510 : -((-2 * difference + 255) / 510);
    return static_cast<std::uint8_t>(destination + step);
}

// Texel `i` of `size` destination pixels over `texels` source pixels: the one
// under the destination pixel's centre.
int texel(int i, int size, int texels) {
    return static_cast<int>((2 * static_cast<std::int64_t>(i) + 1) * texels / (2 * static_cast<std::int64_t>(size)));
}
}  // namespace

int sprite3d_init() {
    started = backend().may_start("sprite3d");
    return started ? 1 : 0;
}

Handle sprite3d_create(int number, int sprite) {
    sprites3d.free(number);
    const PixelBuffer* texture = sprite_picture(sprite);
    if (!started || texture == nullptr || (sprite_flags(sprite) & sprite_texture) == 0) return 0;
    Sprite3D& made = sprites3d.create(number);
    made.handle = new_handle();
    made.sprite = sprite;
    made.width = texture->width;
    made.height = texture->height;
    return made.handle;
}

void sprite3d_zoom(int number, int width, int height) {
    Sprite3D* found = sprites3d.find(number);
    if (found == nullptr) return;
    found->width = width;
    found->height = height;
}

void sprite3d_begin() { in_scene = started && screen_back_buffer() != nullptr; }

void sprite3d_end() { in_scene = false; }

void sprite3d_display(int number, int x, int y, int alpha) {
    const Sprite3D* found = sprites3d.find(number);
    PixelBuffer* back = screen_back_buffer();
    if (!in_scene || found == nullptr || back == nullptr) return;
    const Sprite3D& quad = *found;
    const PixelBuffer* texture = sprite_picture(quad.sprite);
    if (texture == nullptr || texture->empty() || quad.width <= 0 || quad.height <= 0) return;
    alpha = std::clamp(alpha, 0, 255);
    if (alpha == 0) return;

    const int left = std::max(x, 0), top = std::max(y, 0);
    const int right = static_cast<int>(std::min<std::int64_t>(static_cast<std::int64_t>(x) + quad.width, back->width));
    const int bottom = static_cast<int>(std::min<std::int64_t>(static_cast<std::int64_t>(y) + quad.height, back->height));
    if (left >= right || top >= bottom) return;

    std::vector<int> columns(static_cast<std::size_t>(right - left));
    for (int column = left; column < right; ++column)
        columns[static_cast<std::size_t>(column - left)] = texel(column - x, quad.width, texture->width);

    for (int row = top; row < bottom; ++row) {
        const int source_row = texel(row - y, quad.height, texture->height);
        std::uint8_t* to = back->at(left, row);
        for (int column : columns) {
            const std::uint8_t* from = texture->at(column, source_row);
            if (alpha == 255) {
                store_pixel(to, load_pixel(from));
            } else {
                for (int byte = 0; byte < 3; ++byte) to[byte] = blend(from[byte], to[byte], alpha);
            }
            to += back->bytes_per_pixel;
        }
    }
}

// The end routine's step.
void release_sprites3d() {
    sprites3d.free_all();
    started = false;
    in_scene = false;
}

}  // namespace tinydesk
