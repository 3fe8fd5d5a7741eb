// Loading images from files: the whole file is read into memory (regular
// files only, so a folder or a pipe is refused at once; at most 256 MiB)
// and handed to the decoder its first bytes name.
#include <sys/stat.h>

#include <cstdio>
#include <vector>

#include "image_decode.h"
#include "image_record.h"
#include "regular_file.h"
#include "tinydesk/image.h"

namespace tinydesk {

namespace {
constexpr std::int64_t largest_file = std::int64_t{256} << 20;

bool jpeg_registered = false;

bool read_whole_file(const Text& path, std::vector<std::uint8_t>& bytes) {
    std::FILE* file = open_regular_file(path, false);
    if (file == nullptr) return false;
    struct stat status {};
    bool read = fstat(fileno(file), &status) == 0 && status.st_size <= largest_file;
    if (read) {
        bytes.resize(static_cast<std::size_t>(status.st_size));
        read = std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
    }
    std::fclose(file);
    return read;
}

bool starts_with(const std::vector<std::uint8_t>& bytes, std::initializer_list<std::uint8_t> signature) {
    if (bytes.size() < signature.size()) return false;
    std::size_t at = 0;
    for (const std::uint8_t byte : signature) {
        if (bytes[at++] != byte) return false;
    }
    return true;
}

bool decode_file(const std::vector<std::uint8_t>& bytes, PixelBuffer& picture) {
    if (starts_with(bytes, {'B', 'M'})) return decode_bmp(bytes, picture);
    if (starts_with(bytes, {0, 0, 1, 0}) || starts_with(bytes, {0, 0, 2, 0})) return decode_icon(bytes, picture);
    if (jpeg_registered && starts_with(bytes, {0xFF, 0xD8})) return decode_jpeg(bytes, picture);
    return false;
}
}  // namespace

Handle image_load(int number, const Text& path) {
    PixelBuffer picture;
    std::vector<std::uint8_t> bytes;
    if (!read_whole_file(path, bytes) || !decode_file(bytes, picture)) picture.reset(0, 0);
    return image_adopt(number, std::move(picture));
}

void image_register_jpeg_decoder() { jpeg_registered = true; }

}  // namespace tinydesk
