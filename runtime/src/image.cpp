#include "tinydesk/image.h"

#include <map>
#include <memory>

#include "backend/backend.h"
#include "draw_state.h"
#include "ending.h"
#include "image_record.h"

namespace tinydesk {

void draw_forget(const PixelBuffer& picture);

namespace {
struct Image {
    Handle handle = 0;
    PixelBuffer picture;
};
std::map<int, std::unique_ptr<Image>> images;
Handle next_handle = 0x20000;

void free_image(int number) {
    auto found = images.find(number);
    if (found == images.end()) return;
    draw_forget(found->second->picture);
    images.erase(found);
}

int depth_for(int depth) {
    if (depth != image_default_depth) return depth;
    if (drawing_variant() == DrawingVariant::single_state) return backend().desktop().depth;
    return 32;
}
}  // namespace

Handle image_create(int number, int width, int height, int depth) {
    free_image(number);
    if (width <= 0 || height <= 0) return 0;
    auto image = std::make_unique<Image>();
    if (!image->picture.reset(width, height, depth_for(depth) == 24 ? 3 : 4)) return 0;
    // The context variant's own images come from its device-independent
    // bitmaps, every pixel 0xFF000000; drawing writes only the three colour
    // bytes, so the fourth stays 0xFF. Every other new image is plain black.
    if (depth == image_default_depth && drawing_variant() == DrawingVariant::context) {
        for (std::size_t at = 3; at < image->picture.bytes.size(); at += 4) image->picture.bytes[at] = 0xFF;
    }
    image->handle = next_handle++;
    const Handle handle = image->handle;
    images[number] = std::move(image);
    return handle;
}

Handle image_get_handle(int number) {
    auto found = images.find(number);
    return found == images.end() ? 0 : found->second->handle;
}

Canvas image_get_canvas(int number) {
    if (images.find(number) == images.end()) return {};
    return {CanvasKind::image, number};
}

PixelBuffer* image_picture(int number) {
    auto found = images.find(number);
    return found == images.end() ? nullptr : &found->second->picture;
}

PixelBuffer* image_picture_by_handle(Handle handle) {
    for (auto& [number, image] : images) {
        if (image->handle == handle) return &image->picture;
    }
    return nullptr;
}

void release_images() {
    while (!images.empty()) free_image(images.begin()->first);
}

}  // namespace tinydesk
