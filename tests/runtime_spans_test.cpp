// Pixel runs: both paths paint, invert and fill exactly the bytes they
// should, the fourth byte of each pixel kept, nothing outside the run touched.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "spans.h"
#include "tinydesk/program.h"

using namespace tinydesk;

const ProgramDescription tinydesk::program_description{"runtime_spans_test", "tests", DrawingVariant::none};

namespace {
// Every path, and runs of up to a little over two of the widest vectors.
constexpr SpanPath paths[] = {SpanPath::plain, SpanPath::avx2, SpanPath::best};
constexpr int longest_run = 40;
constexpr int row_pixels = longest_run + 8;

// Rows of pixels whose bytes all differ from their neighbours', so a byte
// moved or lost shows.
std::vector<std::uint8_t> patterned_row(int bytes_per_pixel, int rows = 1) {
    std::vector<std::uint8_t> row(rows * row_pixels * bytes_per_pixel);
    for (std::size_t k = 0; k < row.size(); ++k) row[k] = static_cast<std::uint8_t>(k * 7 + 3);
    return row;
}
}  // namespace

TEST(Spans, EveryPathPaintsAndInvertsOnlyTheColourBytesOfTheRun) {
    const std::uint32_t pixel = 0xFFA1B2C3u;  // its fourth byte must not be written
    for (const int bytes_per_pixel : {3, 4}) {
        for (const SpanPath path : paths) {
            spans_use_path(path);
            for (int start = 0; start < 4; ++start) {
                for (int count = 0; count <= longest_run; ++count) {
                    const std::vector<std::uint8_t> before = patterned_row(bytes_per_pixel);
                    std::vector<std::uint8_t> painted = before, inverted = before;
                    span_paint(painted.data() + start * bytes_per_pixel, count, bytes_per_pixel, pixel);
                    span_invert(inverted.data() + start * bytes_per_pixel, count, bytes_per_pixel);
                    for (int x = 0; x < row_pixels; ++x) {
                        const bool inside = x >= start && x < start + count;
                        for (int b = 0; b < bytes_per_pixel; ++b) {
                            const std::size_t at = x * bytes_per_pixel + b;
                            const bool colour_byte = inside && b < 3;
                            const auto want_painted = colour_byte ? static_cast<std::uint8_t>(pixel >> (8 * b)) : before[at];
                            const auto want_inverted = colour_byte ? static_cast<std::uint8_t>(~before[at]) : before[at];
                            ASSERT_EQ(painted[at], want_painted) << bytes_per_pixel << " bytes, path "
                                                                  << static_cast<int>(path) << ", run " << start
                                                                  << "+" << count << ", byte " << at;
                            ASSERT_EQ(inverted[at], want_inverted) << bytes_per_pixel << " bytes, path "
                                                                    << static_cast<int>(path) << ", run " << start
                                                                    << "+" << count << ", byte " << at;
                        }
                    }
                }
            }
        }
    }
    spans_use_path(SpanPath::best);
}

TEST(Spans, EveryPathFillsWholeWords) {
    // Past 1,024 words the processor's string store may take over.
    std::vector<std::size_t> counts;
    for (std::size_t count = 0; count <= longest_run; ++count) counts.push_back(count);
    for (const std::size_t count : {1023, 1024, 1025, 4099}) counts.push_back(count);
    for (const SpanPath path : paths) {
        spans_use_path(path);
        for (const std::size_t count : counts) {
            std::vector<std::uint32_t> words(count + 5, 0x11223344u);
            words_fill(words.data() + 1, count, 0x00A1B2C3u);
            for (std::size_t k = 0; k < words.size(); ++k) {
                ASSERT_EQ(words[k], k >= 1 && k <= count ? 0x00A1B2C3u : 0x11223344u) << count << " words, word " << k;
            }
        }
    }
    spans_use_path(SpanPath::best);
}

// A box's rows in one call: each row painted as a run, the bytes between rows
// (the rest of each row of the picture) left alone.
TEST(Spans, EveryPathPaintsABoxsRowsAsRuns) {
    const std::uint32_t pixel = 0xFFA1B2C3u;
    constexpr int rows = 3, pitch = row_pixels * 4;
    for (const SpanPath path : paths) {
        spans_use_path(path);
        for (int start = 0; start < 4; ++start) {
            for (int count = 0; count <= longest_run; ++count) {
                const std::vector<std::uint8_t> before = patterned_row(4, rows + 1);
                std::vector<std::uint8_t> painted = before;
                span_paint_rows(painted.data() + start * 4, pitch, rows, count, pixel);
                for (std::size_t at = 0; at < painted.size(); ++at) {
                    const int row = static_cast<int>(at / pitch), x = static_cast<int>(at % pitch / 4);
                    const int b = static_cast<int>(at % 4);
                    const bool colour_byte = row < rows && x >= start && x < start + count && b < 3;
                    const auto want = colour_byte ? static_cast<std::uint8_t>(pixel >> (8 * b)) : before[at];
                    ASSERT_EQ(painted[at], want) << "path " << static_cast<int>(path) << ", run " << start << "+"
                                                 << count << ", byte " << at;
                }
            }
        }
    }
    spans_use_path(SpanPath::best);
}
