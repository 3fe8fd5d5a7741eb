// Images saved as files: PNG through libpng and zlib.
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "image_record.h"
#include "journal.h"
#include "tinydesk/image.h"

namespace tinydesk {

namespace {
bool png_registered = false;

// Red, green, blue and an opaque alpha from one row of blue, green, red pixels.
void to_rgba(const PixelBuffer& picture, int y, png_byte* out) {
    const std::uint8_t* in = picture.at(0, y);
    for (int x = 0; x < picture.width; ++x, in += picture.bytes_per_pixel, out += 4) {
        out[0] = in[2];
        out[1] = in[1];
        out[2] = in[0];
        out[3] = 0xFF;
    }
}

// The libpng part; false when libpng gave up. Nothing here may own memory
// that a longjmp out of libpng would skip over.
bool write_rgba(png_structp png, png_infop info, std::FILE* file, const PixelBuffer& picture, png_byte* row) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, file);
    png_set_compression_level(png, 9);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width), static_cast<png_uint_32>(picture.height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < picture.height; ++y) {
        to_rgba(picture, y, row);
        png_write_row(png, row);
    }
    png_write_end(png, nullptr);
    return true;
}

// The file is written beside its final name and then put in its place, so an
// old file of that name (or a link by that name) is replaced, never written
// through, and a failed write leaves it as it was.
bool save_png(const PixelBuffer& picture, const std::string& path) {
    std::string temporary = path + ".XXXXXX";
    const int descriptor = mkstemp(temporary.data());
    if (descriptor < 0) return false;
    std::FILE* file = fdopen(descriptor, "wb");
    if (file == nullptr) {
        close(descriptor);
        std::remove(temporary.c_str());
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    std::vector<png_byte> row(static_cast<std::size_t>(picture.width) * 4);
    bool written = png != nullptr && info != nullptr && write_rgba(png, info, file, picture, row.data());
    png_destroy_write_struct(&png, &info);
    // The new file gets the permissions any file the program creates would get.
    const mode_t mask = umask(0);
    umask(mask);
    written = fchmod(fileno(file), 0666 & ~mask) == 0 && written;
    written = std::fclose(file) == 0 && written;
    written = written && std::rename(temporary.c_str(), path.c_str()) == 0;
    if (!written) std::remove(temporary.c_str());
    return written;
}
}  // namespace

void image_register_png_encoder() { png_registered = true; }

int image_save(int number, const Text& path, int format) {
    const PixelBuffer* picture = image_picture(number);
    if (picture == nullptr || picture->empty() || path.empty()) return 0;
    if (format != image_format_png || !png_registered) return 0;
    if (!save_png(*picture, path)) return 0;
    journal("file_written", {{"path", path}, {"format", "png"}});
    return 1;
}

}  // namespace tinydesk
