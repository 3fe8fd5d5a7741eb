// 3D sprites: a sprite's picture used as the texture of a quad on the back
// buffer, drawn at a zoomed size, or on four free corners, with
// nearest-neighbour sampling and alpha.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "backend/backend.h"
#include "ending.h"
#include "handles.h"
#include "numbered_table.h"
#include "shared.h"
#include "textured_quad.h"
#include "tinydesk/sprite.h"

namespace tinydesk {

namespace {
struct Sprite3D {
    Handle handle = 0;
    int sprite = 0;  // the texture is looked up by number, so drawing into the sprite later shows
    int width = 0, height = 0;
    // Set by sprite3d_transform, dropped by sprite3d_zoom: the quad's corners
    // relative to the place it is displayed at.
    bool transformed = false;
    QuadCorner corners[4];
};
NumberedTable<Sprite3D> sprites3d;
bool started = false;
bool in_scene = false;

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
    found->transformed = false;
}

void sprite3d_transform(int number, float x1, float y1, float z1, float x2, float y2, float z2, float x3, float y3,
                        float z3, float x4, float y4, float z4) {
    Sprite3D* quad = sprites3d.find(number);
    if (quad == nullptr) return;
    quad->transformed = true;
    quad->corners[0] = {x1, y1, z1};
    quad->corners[1] = {x2, y2, z2};
    quad->corners[2] = {x3, y3, z3};
    quad->corners[3] = {x4, y4, z4};
}

void sprite3d_begin() { in_scene = started && screen_back_buffer() != nullptr; }

void sprite3d_end() { in_scene = false; }

void sprite3d_display(int number, int x, int y, int alpha) {
    const Sprite3D* found = sprites3d.find(number);
    PixelBuffer* back = screen_back_buffer();
    if (!in_scene || found == nullptr || back == nullptr) return;
    const Sprite3D& quad = *found;
    const PixelBuffer* texture = sprite_picture(quad.sprite);
    if (texture == nullptr || texture->empty()) return;
    if (!quad.transformed && (quad.width <= 0 || quad.height <= 0)) return;
    alpha = std::clamp(alpha, 0, 255);
    if (alpha == 0) return;
    if (quad.transformed) {
        QuadCorner placed[4];
        for (int i = 0; i < 4; ++i)
            placed[i] = {quad.corners[i].x + x, quad.corners[i].y + y, quad.corners[i].depth};
        draw_textured_quad(*texture, *back, placed, alpha);
        return;
    }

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
                for (int byte = 0; byte < 3; ++byte) to[byte] = blend_byte(from[byte], to[byte], alpha);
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
