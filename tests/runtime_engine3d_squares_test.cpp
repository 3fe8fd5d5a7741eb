// The engine's textured squares: drawn band by band, in bands of every height,
// they give byte for byte the picture of the plain rule (each shown pixel plus
// texel * colour / 256 a channel, saturated, square after square), for squares
// 1 to 9 pixels wide around the four-pixel step, clipped at every border,
// with black-edged texels and sums past 255; clearing touches only its rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "squares.h"
#include "tinydesk/tinydesk.h"

using engine3d::Square;
using engine3d::Target;
using engine3d::Texels;

const tinydesk::ProgramDescription tinydesk::program_description{"runtime_engine3d_squares_test", "tests",
                                                                 tinydesk::DrawingVariant::context};

namespace {
// A picture of 23 x 17 pixels whose rows lie 3 pixels apart beyond its width,
// so rows start at every alignment the bands might meet.
constexpr int width = 23, height = 17, pitch = (width + 3) * 4;

std::uint32_t next(std::uint32_t& state) {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
}

// A picture whose bytes, padding too, run through the whole range.
std::vector<std::uint8_t> starting_picture() {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(pitch) * height);
    std::uint32_t state = 7;
    for (std::uint8_t& byte : bytes) byte = static_cast<std::uint8_t>(next(state));
    return bytes;
}

// Texels of a square, black around a lit middle that varies by row (one row
// wholly black), so the rows' spans differ; the fourth byte is always 0.
std::shared_ptr<const Texels> texels_of(int side_x, int side_y, std::uint32_t seed) {
    auto made = std::make_shared<Texels>();
    made->width = side_x;
    made->height = side_y;
    made->texels.assign(static_cast<std::size_t>(side_x) * side_y, 0);
    std::uint32_t state = seed;
    for (int y = 0; y < side_y; ++y) {
        if (side_y > 2 && y == side_y / 2) continue;
        const int from = side_x > 2 ? y % 2 : 0, to = side_x > 3 ? side_x - (y % 3 == 0 ? 1 : 0) : side_x;
        for (int x = from; x < to; ++x) made->texels[static_cast<std::size_t>(y) * side_x + x] = next(state) & 0xFFFFFF;
    }
    engine3d::find_spans(*made);
    return made;
}

// A square of side_x x side_y at (left, top), shown where it meets the picture.
Square square_at(int left, int top, int side_x, int side_y, int red, int green, int blue, std::uint32_t seed) {
    Square square;
    square.left = left;
    square.top = top;
    square.x0 = std::max(left, 0);
    square.y0 = std::max(top, 0);
    square.x1 = std::min(left + side_x, width);
    square.y1 = std::min(top + side_y, height);
    square.texels = texels_of(side_x, side_y, seed);
    square.red = red;
    square.green = green;
    square.blue = blue;
    return square;
}

// The plain rule, pixel by pixel.
std::vector<std::uint8_t> plainly_drawn(std::vector<std::uint8_t> bytes, const std::vector<Square>& squares) {
    for (const Square& square : squares)
        for (int y = square.y0; y < square.y1; ++y)
            for (int x = square.x0; x < square.x1; ++x) {
                const std::uint32_t texel =
                    square.texels->texels[static_cast<std::size_t>(y - square.top) * square.texels->width + (x - square.left)];
                const int colour[3] = {square.blue, square.green, square.red};
                for (int channel = 0; channel < 3; ++channel) {
                    std::uint8_t& byte = bytes[static_cast<std::size_t>(y) * pitch + x * 4 + channel];
                    const int added = static_cast<int>((texel >> (8 * channel)) & 0xFF) * colour[channel] / 256;
                    byte = static_cast<std::uint8_t>(std::min(255, byte + added));
                }
            }
    return bytes;
}

// Where two pictures first differ, as "row R, byte B", or "" when they are the same.
std::string first_difference(const std::vector<std::uint8_t>& shown, const std::vector<std::uint8_t>& expected) {
    const auto [at, _] = std::mismatch(shown.begin(), shown.end(), expected.begin());
    if (at == shown.end()) return "";
    const auto index = static_cast<std::size_t>(at - shown.begin());
    return "row " + std::to_string(index / pitch) + ", byte " + std::to_string(index % pitch) + ": " +
           std::to_string(shown[index]) + " instead of " + std::to_string(expected[index]);
}

std::vector<std::uint8_t> drawn_in_bands(std::vector<std::uint8_t> bytes, const std::vector<Square>& squares, int band) {
    const Target target{bytes.data(), pitch, width, height};
    for (int first = 0; first < height; first += band) engine3d::add_squares(target, squares, first, std::min(first + band, height));
    return bytes;
}
}  // namespace

TEST(Engine3dSquares, BandsOfEveryHeightGiveThePlainRulesPicture) {
    struct Case {
        const char* what;
        std::vector<Square> squares;
    };
    std::vector<Case> cases;
    // Widths 1 to 9 about the four-pixel step, at odd and even columns.
    for (int side = 1; side <= 9; ++side)
        cases.push_back({"width", {square_at(side, 2 + side % 3, side, 5, 200, 90, 255, 11u * side)}});
    cases.push_back({"clipped left and top", {square_at(-3, -4, 9, 8, 255, 255, 255, 1)}});
    cases.push_back({"clipped right and bottom", {square_at(18, 12, 9, 8, 128, 64, 32, 2)}});
    cases.push_back({"covering the whole picture", {square_at(-2, -1, width + 5, height + 3, 37, 250, 101, 3)}});
    cases.push_back({"one pixel at each corner",
                     {square_at(-6, -6, 7, 7, 255, 0, 0, 4), square_at(width - 1, -6, 7, 7, 0, 255, 0, 5),
                      square_at(-6, height - 1, 7, 7, 0, 0, 255, 6), square_at(width - 1, height - 1, 7, 7, 99, 99, 99, 7)}});
    // Overlapping squares at full colour: most sums pass 255 and saturate.
    std::vector<Square> pile;
    for (int k = 0; k < 8; ++k) pile.push_back(square_at(k * 2 - 3, k - 2, 6 + k, 5 + k % 4, 255, 255 - k * 30, k * 30, 20u + k));
    cases.push_back({"a pile that saturates", pile});
    cases.push_back({"colour 0 adds nothing", {square_at(1, 1, 9, 9, 0, 0, 0, 8)}});

    const std::vector<std::uint8_t> start = starting_picture();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::uint8_t> expected = plainly_drawn(start, c.squares);
        for (int band = 1; band <= height; ++band)
            EXPECT_EQ(first_difference(drawn_in_bands(start, c.squares, band), expected), "") << "bands of " << band;
    }
}

TEST(Engine3dSquares, ClearingMakesOnlyItsRowsBlackAndLeavesThePadding) {
    const std::vector<std::uint8_t> start = starting_picture();
    struct Case {
        int first, end;
    } cases[] = {{0, height}, {0, 1}, {height - 1, height}, {5, 9}, {4, 4}};
    for (const Case& c : cases) {
        std::vector<std::uint8_t> bytes = start;
        engine3d::clear_rows(Target{bytes.data(), pitch, width, height}, c.first, c.end);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < pitch; ++x) {
                const std::size_t at = static_cast<std::size_t>(y) * pitch + x;
                const bool cleared = y >= c.first && y < c.end && x < width * 4;
                ASSERT_EQ(bytes[at], cleared ? 0 : start[at]) << "rows " << c.first << " to " << c.end << ", byte " << x << " of row " << y;
            }
    }
}
