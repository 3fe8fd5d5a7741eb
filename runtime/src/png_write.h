// PNG files of pictures, through libpng.
#pragma once

#include <string>

#include "pixels.h"

namespace tinydesk {

// Writes the picture (32-bit X8R8G8B8 or 24-bit BGR) as an 8-bit RGB PNG file
// at zlib compression level 0..9. False, and no file left, when it cannot.
bool write_png(const std::string& path, const PixelBuffer& picture, int compression_level);

// Reads a PNG file of any kind into a 32-bit X8R8G8B8 picture (the fourth
// byte 0). False, with the reason in `error`, when it cannot.
bool read_png(const std::string& path, PixelBuffer& picture, std::string& error);

}  // namespace tinydesk
