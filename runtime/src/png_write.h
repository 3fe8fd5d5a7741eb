// PNG files of pictures, through libpng.
#pragma once

#include <string>

#include "pixels.h"

namespace tinydesk {

// Writes the picture (32-bit X8R8G8B8 or 24-bit BGR) as an 8-bit RGB PNG file
// at zlib compression level 0..9. False, and no file left, when it cannot.
bool write_png(const std::string& path, const PixelBuffer& picture, int compression_level);

// The largest picture read_png takes: 16384 pixels a side, 64 Mi pixels in all.
constexpr unsigned largest_png_side = 16384;
constexpr unsigned long long largest_png_pixels = 64ull << 20;

// Reads a PNG file of any kind into a 32-bit X8R8G8B8 picture (the fourth
// byte 0). False, with the reason in `error`, when it cannot, or when its
// declared size is over the limits (refused before allocating).
bool read_png(const std::string& path, PixelBuffer& picture, std::string& error);

}  // namespace tinydesk
