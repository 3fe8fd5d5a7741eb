// Copies and stretches of images. Smooth stretching is done one axis at a
// time with 16-bit fixed-point weights, so its results are exact and the same
// on every machine.
#include <algorithm>
#include <vector>

#include "image_decode.h"
#include "shared.h"
#include "tinydesk/image.h"

namespace tinydesk {

namespace {

constexpr std::int64_t one = 65536;

struct Weight {
    int source;
    std::int64_t weight;  // out of `one`
};

// For each of `to` places, the source places blended into it and their weights.
std::vector<std::vector<Weight>> smooth_weights(int from, int to) {
    std::vector<std::vector<Weight>> weights(static_cast<std::size_t>(to));
    for (int d = 0; d < to; ++d) {
        auto& taken = weights[static_cast<std::size_t>(d)];
        if (to >= from) {
            // Enlarging: the place's centre lands between two source centres.
            std::int64_t position = (2 * std::int64_t{d} + 1) * from * one / (2 * std::int64_t{to}) - one / 2;
            position = std::max<std::int64_t>(position, 0);
            int left = static_cast<int>(position / one);
            std::int64_t right_share = position % one;
            if (left >= from - 1) {
                left = from - 1;
                right_share = 0;
            }
            taken.push_back({left, one - right_share});
            if (right_share != 0) taken.push_back({left + 1, right_share});
            continue;
        }
        // Shrinking: the source pixels under [d, d + 1) by the share they cover,
        // counted in 1/to of a source pixel.
        const std::int64_t start = std::int64_t{d} * from, end = start + from;
        std::int64_t given = 0;
        for (auto k = static_cast<int>(start / to); std::int64_t{k} * to < end; ++k) {
            const std::int64_t covered = std::min(end, (std::int64_t{k} + 1) * to) - std::max(start, std::int64_t{k} * to);
            const std::int64_t weight = covered * one / from;
            taken.push_back({k, weight});
            given += weight;
        }
        // What the divisions left over goes to the first pixel, so a flat
        // picture stays flat.
        taken.front().weight += one - given;
    }
    return weights;
}

std::uint8_t blend(std::int64_t sum) { return static_cast<std::uint8_t>(std::min<std::int64_t>((sum + one / 2) / one, 255)); }

bool stretch_smooth(const PixelBuffer& source, PixelBuffer& result) {
    const int bytes = source.bytes_per_pixel;
    PixelBuffer across;
    if (!across.reset(result.width, source.height, bytes)) return false;
    const auto columns = smooth_weights(source.width, result.width);
    for (int y = 0; y < source.height; ++y) {
        for (int x = 0; x < result.width; ++x) {
            for (int b = 0; b < bytes; ++b) {
                std::int64_t sum = 0;
                for (const Weight& w : columns[static_cast<std::size_t>(x)]) sum += w.weight * source.at(w.source, y)[b];
                across.at(x, y)[b] = blend(sum);
            }
        }
    }
    const auto rows = smooth_weights(source.height, result.height);
    for (int y = 0; y < result.height; ++y) {
        for (int x = 0; x < result.width; ++x) {
            for (int b = 0; b < bytes; ++b) {
                std::int64_t sum = 0;
                for (const Weight& w : rows[static_cast<std::size_t>(y)]) sum += w.weight * across.at(x, w.source)[b];
                result.at(x, y)[b] = blend(sum);
            }
        }
    }
    return true;
}

void stretch_raw(const PixelBuffer& source, PixelBuffer& result) {
    const int bytes = source.bytes_per_pixel;
    for (int y = 0; y < result.height; ++y) {
        const auto from_y = static_cast<int>(std::int64_t{y} * source.height / result.height);
        for (int x = 0; x < result.width; ++x) {
            const auto from_x = static_cast<int>(std::int64_t{x} * source.width / result.width);
            std::copy_n(source.at(from_x, from_y), bytes, result.at(x, y));
        }
    }
}

}  // namespace

Handle image_copy(int source, int destination) {
    const PixelBuffer* original = image_picture(source);
    if (original == nullptr) return 0;
    PixelBuffer copy = *original;
    return image_adopt(destination, std::move(copy));
}

Handle image_resize(int number, int width, int height, int mode) {
    PixelBuffer* picture = image_picture(number);
    if (picture == nullptr || !picture_size_allowed(width, height)) return 0;
    const Handle handle = image_get_handle(number);
    if (width == picture->width && height == picture->height) return handle;
    PixelBuffer result;
    if (!result.reset(width, height, picture->bytes_per_pixel)) return 0;
    if (mode == image_resize_raw) stretch_raw(*picture, result);
    else if (!stretch_smooth(*picture, result)) return 0;
    // A drawing open on the old pixels must not write into freed memory.
    draw_forget(*picture);
    *picture = std::move(result);
    return handle;
}

}  // namespace tinydesk
