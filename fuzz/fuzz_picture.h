// What every fuzz target does with a picture a decoder gave back.
#pragma once

#include <cstdlib>

#include "image_decode.h"

namespace tinydesk_fuzz {

// Reads every pixel byte (ASan sees any that lie outside) and stops on a
// picture whose size its bytes do not match.
inline void read_whole(const tinydesk::PixelBuffer& picture) {
    if (!tinydesk::picture_size_allowed(picture.width, picture.height) ||
        picture.bytes.size() != static_cast<std::size_t>(picture.pitch) * picture.height ||
        picture.pitch < picture.width * picture.bytes_per_pixel)
        std::abort();
    unsigned sum = 0;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width * picture.bytes_per_pixel; ++x) sum += picture.at(0, y)[x];
    volatile unsigned keep = sum;
    (void)keep;
}

}  // namespace tinydesk_fuzz
