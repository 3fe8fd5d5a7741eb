#include "png_write.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace tinydesk {

namespace {

// Turns one row of the picture into red, green, blue bytes, and an opaque
// alpha after each pixel when asked.
void to_rgb(const PixelBuffer& picture, int y, png_byte* out, bool alpha) {
    const std::uint8_t* in = picture.at(0, y);
    const int step = picture.bytes_per_pixel;
    for (int x = 0; x < picture.width; ++x, in += step) {
        *out++ = in[2];
        *out++ = in[1];
        *out++ = in[0];
        if (alpha) *out++ = 0xFF;
    }
}

// The libpng part; false when libpng gave up. Nothing here may own memory
// that a longjmp out of libpng would skip over.
bool write_rows(png_structp png, png_infop info, std::FILE* file, const PixelBuffer& picture, const PngOptions& options,
                png_byte* row) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, file);
    png_set_compression_level(png, options.level);
    if (options.no_filters) png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width), static_cast<png_uint_32>(picture.height), 8,
                 options.alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < picture.height; ++y) {
        to_rgb(picture, y, row, options.alpha);
        png_write_row(png, row);
    }
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

bool write_png_to(std::FILE* file, const PixelBuffer& picture, PngOptions options) {
    if (picture.empty() || (picture.bytes_per_pixel != 3 && picture.bytes_per_pixel != 4)) return false;
    options.level = std::clamp(options.level, 0, 9);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    std::vector<png_byte> row(static_cast<std::size_t>(picture.width) * (options.alpha ? 4 : 3));
    const bool written = png != nullptr && info != nullptr && write_rows(png, info, file, picture, options, row.data());
    png_destroy_write_struct(&png, &info);
    return written;
}

bool write_png(const std::string& path, const PixelBuffer& picture, int compression_level) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    // Captures are many and mostly flat: choosing a filter for every row costs
    // more than it saves at a low level.
    bool written = write_png_to(file, picture, {compression_level, false, compression_level <= 1});
    written = std::fclose(file) == 0 && written;
    if (!written) std::remove(path.c_str());
    return written;
}

bool read_png(const std::string& path, PixelBuffer& picture, std::string& error) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        error = image.message;
        png_image_free(&image);
        return false;
    }
    // The header's size is the file's word: refused before anything is allocated.
    if (image.width > largest_png_side || image.height > largest_png_side ||
        static_cast<std::uint64_t>(image.width) * image.height > largest_png_pixels) {
        error = "its declared size " + std::to_string(image.width) + " x " + std::to_string(image.height) +
                " is over the limit of " + std::to_string(largest_png_side) + " pixels a side and " +
                std::to_string(largest_png_pixels) + " pixels in all";
        png_image_free(&image);
        return false;
    }
    if (!picture.reset(static_cast<int>(image.width), static_cast<int>(image.height), 4)) {
        error = "out of memory";
        png_image_free(&image);
        return false;
    }
    // A transparent PNG is composed on black, as a desktop picture has no alpha.
    png_color black{0, 0, 0};
    image.format = PNG_FORMAT_BGR;
    std::vector<png_byte> bgr(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, &black, bgr.data(), 0, nullptr)) {
        error = image.message;
        png_image_free(&image);
        return false;
    }
    const std::size_t row_bytes = PNG_IMAGE_ROW_STRIDE(image);
    for (int y = 0; y < picture.height; ++y) {
        const png_byte* in = bgr.data() + static_cast<std::size_t>(y) * row_bytes;
        std::uint8_t* out = picture.at(0, y);
        for (int x = 0; x < picture.width; ++x, in += 3, out += 4) {
            out[0] = in[0];
            out[1] = in[1];
            out[2] = in[2];
            out[3] = 0;
        }
    }
    return true;
}

}  // namespace tinydesk
