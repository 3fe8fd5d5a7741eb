// Runs of pixels along a row, at memory speed: the fills of boxes, circles
// and clears. Each routine has a plain path and a vector path for the widest
// unit the processor has; both give the same bytes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tinydesk {

// `count` pixels from `first` painted with the pixel's three colour bytes,
// the fourth byte of each 32-bit pixel kept (drawing never writes it).
void span_paint(std::uint8_t* first, int count, int bytes_per_pixel, std::uint32_t pixel);

// `rows` runs of `count` 32-bit pixels as span_paint paints them, each run
// `pitch` bytes below the one before: a box's rows in one call.
void span_paint_rows(std::uint8_t* first, std::ptrdiff_t pitch, int rows, int count, std::uint32_t pixel);

// span_paint's plain path for 32-bit pixels, here for the short runs that
// drawing paints without a call.
// (Two pixels at a time as one 64-bit word: a 2-pixel run is one load and one store.)
inline void span_paint_words(std::uint8_t* first, int count, std::uint32_t pixel) {
    const std::uint64_t colour = pixel & 0x00FFFFFFu;
    const std::uint64_t two_colours = colour << 32 | colour;
    for (; count >= 2; count -= 2, first += 8) {
        std::uint64_t words;
        __builtin_memcpy(&words, first, 8);
        words = (words & 0xFF000000FF000000u) | two_colours;
        __builtin_memcpy(first, &words, 8);
    }
    if (count == 1) {
        std::uint32_t word;
        __builtin_memcpy(&word, first, 4);
        word = (word & 0xFF000000u) | static_cast<std::uint32_t>(colour);
        __builtin_memcpy(first, &word, 4);
    }
}

// `count` pixels from `first` with their three colour bytes inverted.
void span_invert(std::uint8_t* first, int count, int bytes_per_pixel);

// `count` 32-bit words from `first` set to `word`, all four bytes.
void words_fill(std::uint32_t* first, std::size_t count, std::uint32_t word);

// Which path the routines take: the widest the processor has (`best`), at most
// the 256-bit one, or the plain one, so that tests can compare them on any machine.
enum class SpanPath { best, avx2, plain };
void spans_use_path(SpanPath path);

}  // namespace tinydesk
