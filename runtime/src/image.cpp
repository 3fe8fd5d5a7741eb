/*
 * Keeps pictures in a table under numbers the caller chooses, each with a handle of its own.
 * Creating or adopting a picture first empties the number, then stores the new one and returns its
 * handle; 0 means nothing was stored, and the image that had the number is gone by then. The
 * lookups by number or handle give pointers to the stored pixels themselves, not to a copy.
 */
#include "tinydesk/image.h"

#include "backend/backend.h"
#include "draw_state.h"
#include "ending.h"
#include "handles.h"
#include "numbered_table.h"
#include "shared.h"

namespace tinydesk {

namespace {
struct Image {
    Handle handle = 0;
    PixelBuffer picture;
};
NumberedTable<Image> images([](int, Image& image) { draw_forget(image.picture); });

// Only the default depth is replaced: by the desktop's in the single-state variant, otherwise by
// 32.
int depth_for(int depth) {
    if (depth != image_default_depth) return depth;
    if (drawing_variant() == DrawingVariant::single_state) return backend().desktop().depth;
    return 32;
}
}  // namespace

Handle image_create(int number, int width, int height, int depth) {
    images.free(number);
    if (width <= 0 || height <= 0) return 0;
    auto image = std::make_unique<Image>();
    // Only 24 packs a pixel into three bytes; a depth of 16, say, still gets four.
    if (!image->picture.reset(width, height, depth_for(depth) == 24 ? 3 : 4)) return 0;
    // The context variant's own images come from its device-independent
    // bitmaps, every pixel 0xFF000000; drawing writes only the three colour
    // bytes, so the fourth stays 0xFF. Every other new image is plain black.
    if (depth == image_default_depth && drawing_variant() == DrawingVariant::context) {
        // Offsets 3, 7, 11 and so on are the fourth bytes; the default depth is 32 in this
        // variant, so each pixel has one.
        for (std::size_t at = 3; at < image->picture.bytes.size(); at += 4) image->picture.bytes[at] = 0xFF;
    }
    image->handle = new_handle();
    return images.put(number, std::move(image)).handle;
}

Handle image_adopt(int number, PixelBuffer&& picture) {
    images.free(number);
    if (picture.empty()) return 0;
    auto image = std::make_unique<Image>();
    image->picture = std::move(picture);
    image->handle = new_handle();
    return images.put(number, std::move(image)).handle;
}

Handle image_get_handle(int number) {
    const Image* image = images.find(number);
    return image ? image->handle : 0;
}

Canvas image_get_canvas(int number) {
    if (images.find(number) == nullptr) return {};
    return {CanvasKind::image, number};
}

PixelBuffer* image_picture(int number) {
    Image* image = images.find(number);
    return image ? &image->picture : nullptr;
}

PixelBuffer* image_picture_by_handle(Handle handle) {
    Image* image = images.find_if([&](const Image& each) { return each.handle == handle; });
    return image ? &image->picture : nullptr;
}

void release_images() {
    images.free_all();
}

}  // namespace tinydesk
