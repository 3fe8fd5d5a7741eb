// Decoders of picture files held whole in memory. Each one reads only inside
// the bytes it is given, refuses sizes it cannot hold before it allocates, and
// answers false, with the picture left empty, for a file it cannot read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "pixels.h"

namespace tinydesk {

using FileBytes = std::span<const std::uint8_t>;

// The largest picture a loader makes: a side of at most 32,768 pixels and at
// most 64 Mi pixels in all (256 MiB at 32 bits). The fuzz build lowers the
// area, so that its runs are not spent clearing pictures of tiny RLE files.
#ifndef TINYDESK_LARGEST_AREA
#define TINYDESK_LARGEST_AREA (std::int64_t{1} << 26)
#endif
constexpr std::int64_t largest_side = 32768;
constexpr std::int64_t largest_area = TINYDESK_LARGEST_AREA;
inline bool picture_size_allowed(std::int64_t width, std::int64_t height) {
    return width > 0 && height > 0 && width <= largest_side && height <= largest_side &&
           width * height <= largest_area;
}

// A Windows bitmap file (BITMAPFILEHEADER and any header kind after it): a
// 24-bit picture, or a 32-bit one for 32-bit files (the fourth byte from the
// file's alpha mask, 0 without one).
bool decode_bmp(FileBytes file, PixelBuffer& picture);

// A device-independent bitmap as icons hold it (header, palette, colour bits,
// then the AND mask; the header's height counts both): a 32-bit picture with
// the alpha in the fourth byte.
bool decode_icon_bitmap(FileBytes entry, PixelBuffer& picture);

// An icon file: its largest entry (see icon_decode.cpp), 32 bits with alpha.
bool decode_icon(FileBytes file, PixelBuffer& picture);

// A PNG file: a 32-bit picture with the alpha in the fourth byte.
bool decode_png(FileBytes file, PixelBuffer& picture);

// A JPEG file through libjpeg: a 24-bit picture of blue, green, red rows.
bool decode_jpeg(FileBytes file, PixelBuffer& picture);

// Little-endian fields, read only when they lie inside the bytes.
struct ByteReader {
    FileBytes bytes;
    bool has(std::size_t at, std::size_t count) const { return at <= bytes.size() && count <= bytes.size() - at; }
    std::uint16_t u16(std::size_t at) const {
        return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
    }
    std::uint32_t u32(std::size_t at) const {
        return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
               static_cast<std::uint32_t>(bytes[at + 2]) << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
    }
    std::int32_t s32(std::size_t at) const { return static_cast<std::int32_t>(u32(at)); }
};

}  // namespace tinydesk
