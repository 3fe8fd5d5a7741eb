// Icon files: a directory of entries, each a PNG file or a bitmap without its
// file header. The picture is the largest entry: the most pixels by the
// directory's sizes, then the most bits a pixel, then the first listed. A
// directory that runs past the file, or any entry that does, refuses the file.
#include <png.h>

#include "image_decode.h"

namespace tinydesk {

namespace {
constexpr std::size_t directory_size = 6;
constexpr std::size_t entry_size = 16;

struct Entry {
    std::int64_t area = 0;
    int bits = 0;
    std::size_t offset = 0, size = 0;
};

bool is_png(FileBytes bytes) { return bytes.size() >= 8 && png_sig_cmp(bytes.data(), 0, 8) == 0; }
}  // namespace

bool decode_icon(FileBytes bytes, PixelBuffer& picture) {
    picture.reset(0, 0);
    const ByteReader file{bytes};
    // Type 1 is an icon, 2 a cursor (its hot spot takes the planes and bits).
    if (!file.has(0, directory_size) || file.u16(0) != 0 || (file.u16(2) != 1 && file.u16(2) != 2)) return false;
    const std::size_t count = file.u16(4);
    if (count == 0 || !file.has(directory_size, count * entry_size)) return false;
    Entry best;
    bool found = false;
    for (std::size_t n = 0; n < count; ++n) {
        const std::size_t at = directory_size + n * entry_size;
        // A size of 0 stands for 256.
        const std::int64_t width = bytes[at] == 0 ? 256 : bytes[at];
        const std::int64_t height = bytes[at + 1] == 0 ? 256 : bytes[at + 1];
        const Entry entry{width * height, file.u16(at + 6), file.u32(at + 12), file.u32(at + 8)};
        if (entry.size == 0 || !file.has(entry.offset, entry.size)) return false;
        if (!found || entry.area > best.area || (entry.area == best.area && entry.bits > best.bits)) best = entry;
        found = true;
    }
    const FileBytes chosen = bytes.subspan(best.offset, best.size);
    return is_png(chosen) ? decode_png(chosen, picture) : decode_icon_bitmap(chosen, picture);
}

}  // namespace tinydesk
