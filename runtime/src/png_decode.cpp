// PNG files held in memory, through libpng's simplified reader: any kind of
// PNG comes out as 32-bit blue, green, red and alpha.
#include <png.h>

#include "image_decode.h"

namespace tinydesk {

bool decode_png(FileBytes bytes, PixelBuffer& picture) {
    picture.reset(0, 0);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        png_image_free(&image);
        return false;
    }
    if (!picture_size_allowed(image.width, image.height) ||
        !picture.reset(static_cast<int>(image.width), static_cast<int>(image.height), 4)) {
        png_image_free(&image);
        picture.reset(0, 0);
        return false;
    }
    image.format = PNG_FORMAT_BGRA;
    if (!png_image_finish_read(&image, nullptr, picture.bytes.data(), picture.pitch, nullptr)) {
        png_image_free(&image);
        picture.reset(0, 0);
        return false;
    }
    return true;
}

}  // namespace tinydesk
