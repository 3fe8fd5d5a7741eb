/*
 * Paints, inverts and fills runs of pixels through a plain, a 256-bit or a 512-bit path, picked at
 * each call from `width`. That starts as the widest path the processor supports, and
 * spans_use_path changes it for all later calls. The vector routines take whole blocks first and
 * finish the remainder with the plain loop or a masked store. Pixels that are not 4 bytes wide go
 * one at a time through store_pixel, whatever the path.
 */
#include "spans.h"

#include <cpuid.h>
#include <immintrin.h>

#include <algorithm>
#include <cstring>

#include "pixels.h"

namespace tinydesk {

namespace {

// In a little-endian word these are the first three bytes in memory; painting and inverting leave
// the fourth as it was.
constexpr std::uint32_t colour_bytes = 0x00FFFFFFu;

void paint_plain(std::uint8_t* first, int count, std::uint32_t pixel) { span_paint_words(first, count, pixel); }

void invert_plain(std::uint8_t* first, int count) {
    for (int k = 0; k < count; ++k, first += 4) {
        std::uint32_t word;
        // Copied in and out because `first` is a byte pointer, with no promise of 4-byte
        // alignment.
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
        // A word 0xAA112233 painted with 0x00445566 is cut to 0xAA000000 by `keep`, then becomes
        // 0xAA445566.
        _mm256_storeu_si256(at, _mm256_or_si256(_mm256_and_si256(_mm256_loadu_si256(at), keep), colour));
    }
    // `first` has moved along with k: of 19 pixels, two steps paint 16 and this call the last 3.
    paint_plain(first, count - k, pixel);
}

__attribute__((target("avx2"))) void paint_rows_avx2(std::uint8_t* first, std::ptrdiff_t pitch, int rows, int count,
                                                     std::uint32_t pixel) {
    for (int row = 0; row < rows; ++row, first += pitch) paint_avx2(first, count, pixel);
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
    // Unlike in paint_avx2, `first` has stayed at the start here, so k must be added.
    fill_plain(first + k, count - k, word);
}

// Sixteen pixels a step: a byte-masked store writes the three colour bytes of
// each pixel without reading the picture, and the last few pixels are one more
// store with a shorter mask (masked-off bytes are never touched, so it may
// reach past the run's end).
constexpr __mmask64 colour_bytes_of_16 = 0x7777777777777777ull;

// The colour bytes of the first `count` (0..15) of sixteen pixels.
__mmask64 colour_bytes_of_first(int count) { return colour_bytes_of_16 & ((std::uint64_t{1} << (4 * count)) - 1); }

__attribute__((target("avx512f,avx512bw"))) void paint_avx512(std::uint8_t* first, int count, std::uint32_t pixel) {
    const __m512i colour = _mm512_set1_epi32(static_cast<int>(pixel & colour_bytes));
    int k = 0;
    for (; k + 16 <= count; k += 16, first += 64) _mm512_mask_storeu_epi8(first, colour_bytes_of_16, colour);
    // With 19 pixels, one full step leaves 3: the mask is 0x777, nine colour bytes in the first
    // twelve.
    if (k < count) _mm512_mask_storeu_epi8(first, colour_bytes_of_first(count - k), colour);
}

__attribute__((target("avx512f,avx512bw"))) void paint_rows_avx512(std::uint8_t* first, std::ptrdiff_t pitch, int rows,
                                                                  int count, std::uint32_t pixel) {
    const __m512i colour = _mm512_set1_epi32(static_cast<int>(pixel & colour_bytes));
    const int whole = count / 16, left_over = count % 16;
    // The remainder is at most 15, so the mask's shift is at most 60 bits; 16 would shift a 64-bit
    // word by 64, which is undefined. Each row has the same length, so one mask serves them all.
    const __mmask64 last = colour_bytes_of_first(left_over);
    for (int row = 0; row < rows; ++row, first += pitch) {
        std::uint8_t* at = first;
        for (int k = 0; k < whole; ++k, at += 64) _mm512_mask_storeu_epi8(at, colour_bytes_of_16, colour);
        if (left_over != 0) _mm512_mask_storeu_epi8(at, last, colour);
    }
}

__attribute__((target("avx512f,avx512bw"))) void invert_avx512(std::uint8_t* first, int count) {
    const __m512i flip = _mm512_set1_epi32(static_cast<int>(colour_bytes));
    int k = 0;
    for (; k + 16 <= count; k += 16, first += 64) {
        // A whole step rewrites all 64 bytes, but `flip` is zero in each fourth byte, which goes
        // back unchanged.
        _mm512_storeu_si512(first, _mm512_xor_si512(_mm512_loadu_si512(first), flip));
    }
    if (k < count) {
        const __mmask64 mask = colour_bytes_of_first(count - k);
        // The load is masked as well as the store: masked-off bytes are not read, so a run may end
        // right where its memory ends.
        _mm512_mask_storeu_epi8(first, mask, _mm512_xor_si512(_mm512_maskz_loadu_epi8(mask, first), flip));
    }
}

// Long fills go through the processor's string store where it has fast
// strings (ERMS): it writes whole cache lines without reading them first,
// as memset does, where vector stores fetch every line before writing it.
constexpr std::size_t string_fill_words = 1024;

bool has_fast_strings() {
    unsigned a = 0, b = 0, c = 0, d = 0;
    // CPUID leaf 7 reports this feature in bit 9 of EBX; a processor without that leaf makes the
    // call answer 0, which counts as no.
    return __get_cpuid_count(7, 0, &a, &b, &c, &d) != 0 && (b >> 9 & 1) != 0;
}
const bool fast_strings = has_fast_strings();

void fill_string(std::uint32_t* first, std::size_t count, std::uint32_t word) {
    // The instruction advances the address and counts down to zero, so both registers are declared
    // as read and written; the memory clobber tells the compiler that the buffer has changed.
    asm volatile("rep stosl" : "+D"(first), "+c"(count) : "a"(word) : "memory");
}

// The widest path the processor has, asked before main (so the processor's
// features must be read first), and the one the routines take.
enum class Width { plain, avx2, avx512 };
// Asking for avx512bw alone is enough, since it implies the avx512f that the 512-bit routines also
// use.
const Width widest = (__builtin_cpu_init(), __builtin_cpu_supports("avx512bw") ? Width::avx512
                                                 : __builtin_cpu_supports("avx2")   ? Width::avx2
                                                                                    : Width::plain);
Width width = widest;

}  // namespace

void span_paint(std::uint8_t* first, int count, int bytes_per_pixel, std::uint32_t pixel) {
    if (bytes_per_pixel != 4) {
        for (int k = 0; k < count; ++k, first += bytes_per_pixel) store_pixel(first, pixel);
    } else if (width == Width::avx512) {
        paint_avx512(first, count, pixel);
    } else if (width == Width::avx2) {
        paint_avx2(first, count, pixel);
    } else {
        paint_plain(first, count, pixel);
    }
}

// Takes no pixel size: the rows must be 32-bit. The path is picked once for the whole box, not for
// each row.
void span_paint_rows(std::uint8_t* first, std::ptrdiff_t pitch, int rows, int count, std::uint32_t pixel) {
    if (width == Width::avx512) {
        paint_rows_avx512(first, pitch, rows, count, pixel);
    } else if (width == Width::avx2) {
        paint_rows_avx2(first, pitch, rows, count, pixel);
    } else {
        for (int row = 0; row < rows; ++row, first += pitch) paint_plain(first, count, pixel);
    }
}

void span_invert(std::uint8_t* first, int count, int bytes_per_pixel) {
    if (bytes_per_pixel != 4) {
        for (int k = 0; k < count; ++k, first += bytes_per_pixel) store_pixel(first, load_pixel(first) ^ colour_bytes);
    } else if (width == Width::avx512) {
        invert_avx512(first, count);
    } else if (width == Width::avx2) {
        invert_avx2(first, count);
    } else {
        invert_plain(first, count);
    }
}

void words_fill(std::uint32_t* first, std::size_t count, std::uint32_t word) {
    // Tested first so that the plain setting also rules out the string store, even for long fills.
    if (width == Width::plain) {
        fill_plain(first, count, word);
    } else if (fast_strings && count >= string_fill_words) {
        // From 1024 words, which is 4096 bytes, upwards.
        fill_string(first, count, word);
    } else {
        // The 512-bit setting comes here too: a processor with AVX-512 also has AVX2.
        fill_avx2(first, count, word);
    }
}

void spans_use_path(SpanPath path) {
    switch (path) {
        case SpanPath::best: width = widest; break;
        // The minimum relies on Width running from narrow to wide: an AVX-512 processor drops to
        // avx2, one without AVX2 stays plain.
        case SpanPath::avx2: width = std::min(widest, Width::avx2); break;
        case SpanPath::plain: width = Width::plain; break;
    }
}

}  // namespace tinydesk
