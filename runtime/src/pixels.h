// A picture in memory: 32-bit pixels in X8R8G8B8 order (bytes blue, green,
// red, unused) or 24-bit pixels of blue, green, red.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "tinydesk/types.h"

namespace tinydesk {

struct PixelBuffer {
    int width = 0;
    int height = 0;
    int bytes_per_pixel = 4;
    int pitch = 0;
    std::vector<std::uint8_t> bytes;

    // Moving or assigning a picture tells the one picture being drawn on, if
    // it is this one, that its bytes may have moved (see watch_picture).
    PixelBuffer() = default;
    PixelBuffer(const PixelBuffer&) = default;
    PixelBuffer(PixelBuffer&& other) noexcept;
    PixelBuffer& operator=(const PixelBuffer& other);
    PixelBuffer& operator=(PixelBuffer&& other) noexcept;
    ~PixelBuffer() = default;

    // Resizes to width x height, all black. False when there is no memory.
    bool reset(int new_width, int new_height, int new_bytes_per_pixel = 4);
    bool empty() const { return width <= 0 || height <= 0; }
    std::uint8_t* at(int x, int y) { return bytes.data() + static_cast<std::size_t>(y) * pitch + x * bytes_per_pixel; }
    const std::uint8_t* at(int x, int y) const {
        return bytes.data() + static_cast<std::size_t>(y) * pitch + x * bytes_per_pixel;
    }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
};

// The drawing facility keeps a copy of where the open drawing's bytes lie;
// `moved` is called whenever `picture` is reset, assigned or moved from.
void watch_picture(const PixelBuffer* picture, void (*moved)());

// The bytes a Colour is stored as: blue = bits 16-23, green = bits 8-15 OR
// bits 24-31, red = bits 0-7, and a negative value also sets red to 255. This
// is the direct-write rule of a 32-bit screen, used for every drawing.
inline std::uint32_t pixel_from_colour(Colour colour) {
    const auto c = static_cast<std::uint32_t>(colour);
    return ((c & 0xFFu) << 16) | (c & 0xFF00u) | static_cast<std::uint32_t>(colour >> 16);
}

// The Colour a stored pixel reads back as.
inline Colour colour_from_pixel(std::uint32_t pixel) {
    return static_cast<Colour>(((pixel >> 16) & 0xFFu) | (pixel & 0xFF00u) | ((pixel & 0xFFu) << 16));
}

// Drawing writes the three colour bytes and keeps the fourth.
inline void store_pixel(std::uint8_t* where, std::uint32_t pixel) {
    where[0] = static_cast<std::uint8_t>(pixel);
    where[1] = static_cast<std::uint8_t>(pixel >> 8);
    where[2] = static_cast<std::uint8_t>(pixel >> 16);
}

inline std::uint32_t load_pixel(const std::uint8_t* where) {
    return static_cast<std::uint32_t>(where[0]) | static_cast<std::uint32_t>(where[1]) << 8 |
           static_cast<std::uint32_t>(where[2]) << 16;
}

}  // namespace tinydesk
