// PNG files of pictures, through libpng.
#pragma once

#include <cstdio>
#include <string>

#include "pixels.h"

namespace tinydesk {

// Writes the picture (32-bit X8R8G8B8 or 24-bit BGR) as an 8-bit RGB PNG file
// at zlib compression level 0..9. False, and no file left, when it cannot.
bool write_png(const std::string& path, const PixelBuffer& picture, int compression_level);

// How write_png_to writes: zlib level 0..9, 8-bit RGBA with every alpha 255
// (else RGB), and every row unfiltered (else libpng's choice).
struct PngOptions {
    int level = 9;
    bool alpha = false;
    bool no_filters = false;
};

// Writes the picture as a PNG file into an open file. False when it cannot.
bool write_png_to(std::FILE* file, const PixelBuffer& picture, PngOptions options);

// The largest picture read_png takes: 16384 pixels a side, 64 Mi pixels in all.
constexpr unsigned largest_png_side = 16384;
constexpr unsigned long long largest_png_pixels = 64ull << 20;

// Reads a PNG file of any kind into a 32-bit X8R8G8B8 picture (the fourth
// byte 0). False, with the reason in `error`, when it cannot, or when its
// declared size is over the limits (refused before allocating).
bool read_png(const std::string& path, PixelBuffer& picture, std::string& error);

}  // namespace tinydesk
