// Whole-factor presenting: the scaler's surface, pixel for pixel, against the
// plain rule (each surface pixel the picture pixel under it, black elsewhere)
// over a table of factors, picture sizes and placements, cut at every border.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "backend/sdl_scale.h"
#include "tinydesk/program.h"

using namespace tinydesk;

const ProgramDescription tinydesk::program_description{"runtime_present_scale_test", "tests", DrawingVariant::none};

namespace {
// Every byte differs, fourth bytes too, so a pixel moved or a byte lost shows.
PixelBuffer patterned_picture(int width, int height) {
    PixelBuffer picture;
    picture.reset(width, height, 4);
    for (std::size_t k = 0; k < picture.bytes.size(); ++k) picture.bytes[k] = static_cast<std::uint8_t>(k * 13 + 7);
    return picture;
}

std::uint32_t plain_pixel(const PixelBuffer& picture, int x, int y, int factor, int column, int row) {
    if (factor < 1) return 0;
    const int across = column - x, down = row - y;
    if (across < 0 || down < 0 || across / factor >= picture.width || down / factor >= picture.height) return 0;
    std::uint32_t pixel;
    std::memcpy(&pixel, picture.at(across / factor, down / factor), 4);
    return pixel;
}

// The scaler's surface against the plain rule; the padding after each row
// (filled beforehand) is left as it was.
void expect_plain(const PixelBuffer& picture, int x, int y, int factor, int width, int height) {
    constexpr int padding = 12;
    const int pitch = width * 4 + padding;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(pitch) * height, 0xAB);
    scale_whole(picture, x, y, factor, {bytes.data(), width, height, pitch});
    int wrong = 0;
    for (int row = 0; row < height && wrong < 3; ++row) {
        for (int column = 0; column < width && wrong < 3; ++column) {
            std::uint32_t got;
            std::memcpy(&got, bytes.data() + row * pitch + column * 4, 4);
            const std::uint32_t want = plain_pixel(picture, x, y, factor, column, row);
            if (got != want) {
                ++wrong;
                ADD_FAILURE() << picture.width << " x " << picture.height << " at (" << x << ", " << y << ") x" << factor
                              << " on " << width << " x " << height << ": pixel (" << column << ", " << row << ") is "
                              << std::hex << got << ", not " << want;
            }
        }
        for (int b = width * 4; b < pitch; ++b) ASSERT_EQ(bytes[row * pitch + b], 0xAB) << "padding written";
    }
}
}  // namespace

TEST(PresentScale, WholeFactorIsTheOneThatFillsExactly) {
    struct Case {
        int picture_width, picture_height, width, height, factor;
    };
    const Case cases[] = {
        {320, 200, 960, 600, 3},  {640, 480, 1280, 960, 2}, {1024, 768, 1024, 768, 1}, {320, 240, 1600, 1200, 5},
        {320, 200, 960, 601, 0},  {320, 200, 961, 600, 0},  {320, 200, 960, 400, 0},   {320, 200, 320, 200, 1},
        {320, 200, 100, 60, 0},   {0, 200, 960, 600, 0},    {320, 0, 960, 600, 0},     {320, 200, 0, 0, 0},
        {1, 1, 7, 7, 7},          {1, 1, 7, 6, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(whole_factor(c.picture_width, c.picture_height, c.width, c.height), c.factor)
            << c.picture_width << " x " << c.picture_height << " to " << c.width << " x " << c.height;
    }
}

TEST(PresentScale, CentredPicturesOfEveryFactorMatchThePlainRule) {
    // Widths around the unrolled factors' loops and odd sizes, centred with a
    // border that is not a whole block.
    for (const int factor : {1, 2, 3, 4, 5, 7}) {
        for (const int picture_width : {1, 2, 3, 5, 8, 17}) {
            for (const int picture_height : {1, 2, 3}) {
                const PixelBuffer picture = patterned_picture(picture_width, picture_height);
                const int width = picture_width * factor + 5, height = picture_height * factor + 3;
                expect_plain(picture, (width - picture_width * factor) / 2, (height - picture_height * factor) / 2, factor,
                             width, height);
                expect_plain(picture, 0, 0, factor, picture_width * factor, picture_height * factor);
            }
        }
    }
}

TEST(PresentScale, BlocksCutAtEveryBorderMatchThePlainRule) {
    // Corners left of, above, right of and below the surface by parts of a
    // block and whole blocks; a surface smaller than one block.
    const PixelBuffer picture = patterned_picture(6, 4);
    for (const int factor : {1, 2, 3, 4, 6}) {
        for (const int x : {-25, -7, -4, -3, -1, 0, 1, 2, 9, 19, 24, 40}) {
            for (const int y : {-13, -5, -2, -1, 0, 1, 3, 11, 16, 30}) {
                expect_plain(picture, x, y, factor, 20, 12);
                expect_plain(picture, x, y, factor, 1, 1);
                expect_plain(picture, x, y, factor, 5, 2);
            }
        }
    }
}

TEST(PresentScale, NoFactorOrNoPictureLeavesTheSurfaceBlack) {
    const PixelBuffer picture = patterned_picture(4, 3);
    for (const int factor : {0, -1, -3}) expect_plain(picture, 1, 1, factor, 9, 7);
    PixelBuffer empty;
    expect_plain(empty, 0, 0, 2, 9, 7);
    // A 24-bit picture is not this scaler's: nothing of it is copied.
    PixelBuffer narrow;
    narrow.reset(4, 3, 3);
    std::memset(narrow.bytes.data(), 0x5A, narrow.bytes.size());
    std::vector<std::uint8_t> bytes(9 * 7 * 4, 0xAB);
    scale_whole(narrow, 0, 0, 2, {bytes.data(), 9, 7, 9 * 4});
    for (const std::uint8_t byte : bytes) ASSERT_EQ(byte, 0);
}
