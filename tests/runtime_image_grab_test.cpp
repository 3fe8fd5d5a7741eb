// Images cut out of another: the part of the rectangle inside the source
// copied, the rest black, the source's depth kept, a source replaced by its
// own cut, and nothing done for a missing source or an empty size.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "tinydesk/tinydesk.h"

using namespace tinydesk;

const ProgramDescription tinydesk::program_description{"runtime_image_grab_test", "tests", DrawingVariant::single_state};

namespace {
constexpr int source_width = 6, source_height = 4;

// Gives each source pixel its own colour, with every channel within 0 to 255: (0, 0) is 1, 2, 3
// and (5, 3) is 201, 182, 55. None is black, so a copied pixel can't pass for a filled one.
Colour source_colour(int x, int y) { return draw_rgb(1 + 40 * x, 2 + 60 * y, 3 + 5 * x + 9 * y); }

void make_source(int number, int depth) {
    ASSERT_NE(image_create(number, source_width, source_height, depth), 0u);
    draw_begin(image_get_canvas(number));
    for (int y = 0; y < source_height; ++y)
        for (int x = 0; x < source_width; ++x) draw_set_pixel(x, y, source_colour(x, y));
    draw_end();
}

// Every pixel of an image, row by row, and its size.
struct Pixels {
    int width = 0, height = 0;
    std::vector<Colour> colours;
    bool operator==(const Pixels&) const = default;
};

// Finds the size by probing along the top row and left column until draw_get_pixel returns -1, so
// a black pixel, 0, still counts as inside. If drawing can't begin, the result stays 0 x 0 and
// equals no cut of positive size.
Pixels pixels_of(int number) {
    Pixels pixels;
    if (draw_begin(image_get_canvas(number)) == 0) return pixels;
    while (draw_get_pixel(pixels.width, 0) != -1) ++pixels.width;
    while (draw_get_pixel(0, pixels.height) != -1) ++pixels.height;
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x) pixels.colours.push_back(draw_get_pixel(x, y));
    draw_end();
    return pixels;
}

// What a cut of the rectangle at (x, y), width x height, should hold.
Pixels expected_cut(int x, int y, int width, int height) {
    Pixels pixels{width, height, {}};
    for (int j = 0; j < height; ++j)
        for (int i = 0; i < width; ++i) {
            const int sx = x + i, sy = y + j;
            // For the cut at (-2, -1), 4 x 3, row 0 and columns 0 and 1 fall outside and are
            // black; i = 2, j = 1 is source pixel (0, 0).
            const bool inside = sx >= 0 && sy >= 0 && sx < source_width && sy < source_height;
            pixels.colours.push_back(inside ? source_colour(sx, sy) : 0);
        }
    return pixels;
}

class ImageGrabTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Set before ProgramStart, so the variable is already in place when the program starts.
        setenv("TINYDESK_BACKEND", "headless", 1);
        ProgramStart();
    }
};
}  // namespace

TEST_F(ImageGrabTest, OnlyThePartInsideTheSourceIsCopiedTheRestIsBlack) {
    struct Case {
        const char* what;
        int x, y, width, height;
    } cases[] = {
        {"the whole", 0, 0, 6, 4},      {"inside", 1, 1, 3, 2},        {"one row", 0, 2, 6, 1},
        {"past the right", 4, 0, 5, 2}, {"the row below", 0, 4, 6, 1}, {"before the top-left", -2, -1, 4, 3},
        {"all around", -1, -1, 8, 6},   {"far off", 50, 50, 3, 3},
    };
    for (int depth : {24, 32}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << c.what << ", depth " << depth);
            // Made afresh for each case, so no case depends on what an earlier one left in image
            // 0.
            make_source(0, depth);
            ASSERT_NE(image_grab(0, 1, c.x, c.y, c.width, c.height), 0u);
            EXPECT_EQ(pixels_of(1), expected_cut(c.x, c.y, c.width, c.height));
            EXPECT_EQ(pixels_of(0), expected_cut(0, 0, source_width, source_height)) << "the source is left as it was";
        }
    }
}

TEST_F(ImageGrabTest, ACutUnderTheSourcesNumberReplacesItAfterTheCopy) {
    make_source(0, 32);
    const Handle before = image_get_handle(0);
    // Only columns 2 to 5 of row 3 overlap the source: four pixels keep their colours and the
    // other eight are black. Those four would be lost if the source were dropped before the copy.
    const Handle cut = image_grab(0, 0, 2, 3, 6, 2);
    ASSERT_NE(cut, 0u);
    EXPECT_NE(cut, before);
    EXPECT_EQ(image_get_handle(0), cut);
    EXPECT_EQ(pixels_of(0), expected_cut(2, 3, 6, 2));
}

TEST_F(ImageGrabTest, AMissingSourceOrAnEmptySizeChangesNothing) {
    make_source(0, 32);
    // Gives the target number an image to lose, so a failed grab that cleared or replaced it would
    // show.
    make_source(1, 32);
    const Handle kept = image_get_handle(1);
    EXPECT_EQ(image_grab(7, 1, 0, 0, 2, 2), 0u);
    EXPECT_EQ(image_grab(0, 1, 0, 0, 0, 2), 0u);
    EXPECT_EQ(image_grab(0, 1, 0, 0, 2, -1), 0u);
    // The handle shows that the image wasn't replaced, the pixels below that it wasn't drawn over.
    EXPECT_EQ(image_get_handle(1), kept);
    EXPECT_EQ(pixels_of(1), expected_cut(0, 0, source_width, source_height));
}
