#include "spans.h"

#include <immintrin.h>

#include <cstring>

#include "pixels.h"

namespace tinydesk {

namespace {

constexpr std::uint32_t colour_bytes = 0x00FFFFFFu;

void paint_plain(std::uint8_t* first, int count, std::uint32_t pixel) {
    const std::uint32_t colour = pixel & colour_bytes;
    for (int k = 0; k < count; ++k, first += 4) {
        std::uint32_t word;
        std::memcpy(&word, first, 4);
        word = (word & ~colour_bytes) | colour;
        std::memcpy(first, &word, 4);
    }
}

void invert_plain(std::uint8_t* first, int count) {
    for (int k = 0; k < count; ++k, first += 4) {
        std::uint32_t word;
        std::memcpy(&word, first, 4);
        word ^= colour_bytes;
        std::memcpy(first, &word, 4);
    }
}

void fill_plain(std::uint32_t* first, std::size_t count, std::uint32_t word) {
    for (std::size_t k = 0; k < count; ++k) first[k] = word;
}

// Eight pixels a step; the few left over take the plain path.
__attribute__((target("avx2"))) void paint_avx2(std::uint8_t* first, int count, std::uint32_t pixel) {
    const __m256i keep = _mm256_set1_epi32(static_cast<int>(~colour_bytes));
    const __m256i colour = _mm256_set1_epi32(static_cast<int>(pixel & colour_bytes));
    int k = 0;
    for (; k + 8 <= count; k += 8, first += 32) {
        auto* at = reinterpret_cast<__m256i*>(first);
        _mm256_storeu_si256(at, _mm256_or_si256(_mm256_and_si256(_mm256_loadu_si256(at), keep), colour));
    }
    paint_plain(first, count - k, pixel);
}

__attribute__((target("avx2"))) void invert_avx2(std::uint8_t* first, int count) {
    const __m256i flip = _mm256_set1_epi32(static_cast<int>(colour_bytes));
    int k = 0;
    for (; k + 8 <= count; k += 8, first += 32) {
        auto* at = reinterpret_cast<__m256i*>(first);
        _mm256_storeu_si256(at, _mm256_xor_si256(_mm256_loadu_si256(at), flip));
    }
    invert_plain(first, count - k);
}

__attribute__((target("avx2"))) void fill_avx2(std::uint32_t* first, std::size_t count, std::uint32_t word) {
    const __m256i words = _mm256_set1_epi32(static_cast<int>(word));
    std::size_t k = 0;
    for (; k + 8 <= count; k += 8) _mm256_storeu_si256(reinterpret_cast<__m256i*>(first + k), words);
    fill_plain(first + k, count - k, word);
}

// Asked before main, the processor's features must be read first.
const bool has_avx2 = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
bool vectors = has_avx2;

}  // namespace

void span_paint(std::uint8_t* first, int count, int bytes_per_pixel, std::uint32_t pixel) {
    if (bytes_per_pixel != 4) {
        for (int k = 0; k < count; ++k, first += bytes_per_pixel) store_pixel(first, pixel);
    } else if (vectors) {
        paint_avx2(first, count, pixel);
    } else {
        paint_plain(first, count, pixel);
    }
}

void span_invert(std::uint8_t* first, int count, int bytes_per_pixel) {
    if (bytes_per_pixel != 4) {
        for (int k = 0; k < count; ++k, first += bytes_per_pixel) store_pixel(first, load_pixel(first) ^ colour_bytes);
    } else if (vectors) {
        invert_avx2(first, count);
    } else {
        invert_plain(first, count);
    }
}

void words_fill(std::uint32_t* first, std::size_t count, std::uint32_t word) {
    if (vectors) {
        fill_avx2(first, count, word);
    } else {
        fill_plain(first, count, word);
    }
}

void spans_use_path(SpanPath path) { vectors = path == SpanPath::best && has_avx2; }

}  // namespace tinydesk
