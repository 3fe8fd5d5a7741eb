/*
 * Moves pixels between PNG files, tightly packed red, green, blue bytes and 0x00BBGGRR integers.
 * Reading and writing go through libpng's simplified interface, and at and set use the same offset
 * formula into the bytes. Trouble in at and read_png is recorded as a test failure while the
 * caller runs on.
 */
#include "picture.h"

#include <gtest/gtest.h>
#include <png.h>

namespace tinydesk_test {

Colour Picture::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) {
        ADD_FAILURE() << "pixel (" << x << ", " << y << ") is outside the " << width << "x" << height << " picture";
        return -1;
    }
    // Widened before the multiplication so that a large picture's offset does not overflow int. In
    // a picture 640 wide, (2, 1) starts at byte (640 + 2) * 3 = 1926.
    const std::uint8_t* pixel = rgb.data() + (static_cast<std::size_t>(y) * width + x) * 3;
    return static_cast<Colour>(pixel[0] | pixel[1] << 8 | pixel[2] << 16);
}

// Points outside are dropped quietly, unlike in at, so a caller may draw past the edges.
void Picture::set(int x, int y, Colour colour) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    std::uint8_t* pixel = rgb.data() + (static_cast<std::size_t>(y) * width + x) * 3;
    pixel[0] = static_cast<std::uint8_t>(colour);
    pixel[1] = static_cast<std::uint8_t>(colour >> 8);
    pixel[2] = static_cast<std::uint8_t>(colour >> 16);
}

Picture read_png(const std::filesystem::path& path) {
    Picture picture;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        ADD_FAILURE() << "cannot read the picture " << path << ": " << image.message;
        png_image_free(&image);
        return picture;
    }
    // Set between the two libpng calls: the second converts to this format, and PNG_IMAGE_SIZE
    // depends on it.
    image.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
    // Transparent pixels are blended onto black, as the RGB format has no alpha.
    png_color black{0, 0, 0};
    if (!png_image_finish_read(&image, &black, pixels.data(), 0, nullptr)) {
        ADD_FAILURE() << "cannot read the picture " << path << ": " << image.message;
        png_image_free(&image);
        return picture;
    }
    // Filled in after the read has succeeded, so a failure leaves 0 x 0.
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    picture.rgb = std::move(pixels);
    return picture;
}

bool write_png(const std::filesystem::path& path, const Picture& picture) {
    if (!picture.valid()) return false;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(picture.width);
    image.height = static_cast<png_uint_32>(picture.height);
    image.format = PNG_FORMAT_RGB;
    const bool written = png_image_write_to_file(&image, path.c_str(), 0, picture.rgb.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return written;
}

Picture make_picture(int width, int height, Colour colour) {
    Picture picture;
    if (width <= 0 || height <= 0) return picture;
    picture.width = width;
    picture.height = height;
    picture.rgb.resize(static_cast<std::size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) picture.set(x, y, colour);
    return picture;
}

}  // namespace tinydesk_test
