// The drawing facility's rules: shape extents of both variants, colours and
// the direct-write rule, modes, clipping.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <utility>

#include "ending.h"
#include "tinydesk/tinydesk.h"

using namespace tinydesk;

// Draws small pictures on a headless backend and checks which pixels end up lit or what colour
// they read back. Shape tests hand a lambda to a helper that picks the variant, makes a fresh
// black image, opens a drawing, runs the lambda and gathers the non-black pixels into a set, to be
// compared with a hand-built rectangle or with its bounding span. Tests about bytes, colours or
// moving buffers open their own drawing on another picture instead. The library is started once
// for the whole suite, so the selected variant and the open drawing are state that carries over
// from one test to the next.
const ProgramDescription tinydesk::program_description{"runtime_draw_test", "tests", DrawingVariant::context};

namespace {
using Pixels = std::set<std::pair<int, int>>;

// Draws on a fresh black 64 x 64 image in the given variant and answers the
// pixels that are no longer black.
template <class Draw>
Pixels drawn(DrawingVariant variant, Draw draw, int size = 64) {
    // The choice is not put back afterwards, so a later test that depends on the variant has to
    // select it itself.
    draw_select_variant(variant);
    image_create(0, size, size, 32);
    draw_begin(image_get_canvas(0));
    draw();
    Pixels lit;
    // The scan stays inside the image because a read outside answers -1, which would count as lit.
    // Shapes must be drawn in a colour other than black to be seen here.
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if (draw_get_pixel(x, y) != 0) lit.insert({x, y});
    draw_end();
    return lit;
}

// Both corners are included: rectangle(10, 10, 12, 11) holds 3 x 2 = 6 pixels. A right below left,
// or a bottom above top, gives the empty set.
Pixels rectangle(int left, int top, int right, int bottom) {
    Pixels pixels;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) pixels.insert({x, y});
    return pixels;
}

struct Span {
    int left, top, right, bottom;
};
Span extent(const Pixels& pixels) {
    // The span starts inside out, so the first pixel replaces all four sides. An empty set leaves
    // these huge values in place, and a shape that drew nothing then fails against a real extent.
    Span span{1 << 30, 1 << 30, -(1 << 30), -(1 << 30)};
    for (auto [x, y] : pixels) {
        span.left = std::min(span.left, x);
        span.right = std::max(span.right, x);
        span.top = std::min(span.top, y);
        span.bottom = std::max(span.bottom, y);
    }
    return span;
}

class DrawTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Set before ProgramStart so that start-up already finds it; the final 1 replaces a value
        // inherited from the environment.
        setenv("TINYDESK_BACKEND", "headless", 1);
        ProgramStart();
    }
};
}  // namespace

TEST_F(DrawTest, BoxesCoverTheirCornerToCornerRectangleInBothVariants) {
    struct Case {
        int x, y, width, height;
        // A positive size starts at the corner pixel itself, a negative one ends just before it: x
        // = 10 with width -3 covers 7 to 9. The last case covers -2 to 1 and keeps only 0 to 1
        // after clipping.
        Pixels expected;
    } cases[] = {
        {10, 10, 3, 2, rectangle(10, 10, 12, 11)},
        {10, 10, 1, 1, rectangle(10, 10, 10, 10)},
        {10, 10, -1, -1, rectangle(9, 9, 9, 9)},
        {10, 10, -3, 2, rectangle(7, 10, 9, 11)},
        {10, 10, 0, 5, {}},
        {10, 10, 5, 0, {}},
        {-2, -2, 4, 4, rectangle(0, 0, 1, 1)},
    };
    for (DrawingVariant variant : {DrawingVariant::context, DrawingVariant::single_state}) {
        for (const Case& c : cases) {
            EXPECT_EQ(drawn(variant, [&] { draw_box(c.x, c.y, c.width, c.height, 255); }), c.expected)
                << "box " << c.x << "," << c.y << " " << c.width << "x" << c.height;
        }
    }
}

TEST_F(DrawTest, CirclesAndEllipsesCoverTheirVariantsExtents) {
    // Context variant: 2r + 1 across, centred. Single-state circles: 2r across
    // from x - r + 1; single-state ellipses: (x - rx, y - ry) to (x + rx, y + ry)
    // without the right and bottom edge.
    struct Case {
        DrawingVariant variant;
        bool ellipse;
        int x, y, radius_x, radius_y;
        // Sides are inclusive. A single-state circle of radius 5 at 30 runs from 30 - 5 + 1 = 26
        // over 10 pixels to 35, while a single-state ellipse of radius 10 at 20 runs from 10 to
        // 29, since 30 is left out.
        Span expected;
    } cases[] = {
        {DrawingVariant::context, false, 30, 30, 0, 0, {30, 30, 30, 30}},
        {DrawingVariant::context, false, 30, 30, 1, 1, {29, 29, 31, 31}},
        {DrawingVariant::context, false, 30, 30, 10, 10, {20, 20, 40, 40}},
        {DrawingVariant::single_state, false, 30, 30, 1, 1, {30, 30, 31, 31}},
        {DrawingVariant::single_state, false, 30, 30, 5, 5, {26, 26, 35, 35}},
        {DrawingVariant::single_state, false, 30, 30, 6, 6, {25, 25, 36, 36}},
        {DrawingVariant::single_state, false, 20, 20, 3, 3, {18, 18, 23, 23}},
        {DrawingVariant::context, true, 20, 20, 3, 2, {17, 18, 23, 22}},
        {DrawingVariant::single_state, true, 20, 20, 3, 2, {17, 18, 22, 21}},
        {DrawingVariant::single_state, true, 20, 20, 1, 1, {19, 19, 20, 20}},
        {DrawingVariant::single_state, true, 20, 20, 10, 4, {10, 16, 29, 23}},
    };
    for (const Case& c : cases) {
        const Pixels shape = drawn(c.variant, [&] {
            if (c.ellipse) draw_ellipse(c.x, c.y, c.radius_x, c.radius_y, 0xFFFFFF);
            else draw_circle(c.x, c.y, c.radius_x, 0xFFFFFF);
        });
        // Only the outermost pixels are compared here, so a wrong outline within the right extent
        // would pass; the exact sets below settle the smallest shapes.
        const Span span = extent(shape);
        const std::string what = std::string(c.ellipse ? "ellipse " : "circle ") +
                                 (c.variant == DrawingVariant::context ? "context " : "single-state ") +
                                 std::to_string(c.radius_x) + "," + std::to_string(c.radius_y);
        EXPECT_EQ(span.left, c.expected.left) << what;
        EXPECT_EQ(span.top, c.expected.top) << what;
        EXPECT_EQ(span.right, c.expected.right) << what;
        EXPECT_EQ(span.bottom, c.expected.bottom) << what;
    }
    // With the same centre and radius 1, the single-state circle fills 30 to 31 and the ellipse 29
    // to 30, one pixel up and to the left.
    EXPECT_EQ(drawn(DrawingVariant::single_state, [] { draw_circle(30, 30, 1, 1); }), rectangle(30, 30, 31, 31));
    EXPECT_EQ(drawn(DrawingVariant::single_state, [] { draw_ellipse(30, 30, 1, 1, 1); }), rectangle(29, 29, 30, 30));
    // A zero radius draws nothing in this variant, whereas the context variant's circle of radius
    // 0 in the table above still lights its centre.
    EXPECT_TRUE(drawn(DrawingVariant::single_state, [] { draw_circle(30, 30, 0, 1); }).empty());
    EXPECT_TRUE(drawn(DrawingVariant::single_state, [] { draw_ellipse(30, 30, 0, 4, 1); }).empty());
}

TEST_F(DrawTest, DiscsAreSymmetricAndSolid) {
    // Both centre coordinates are 30, so 60 - x mirrors a pixel across the centre and swapping x
    // and y mirrors it across the diagonal.
    const Pixels disc = drawn(DrawingVariant::context, [] { draw_circle(30, 30, 10, 1); });
    for (auto [x, y] : disc) {
        EXPECT_TRUE(disc.count({60 - x, y}) && disc.count({x, 60 - y}) && disc.count({y, x})) << x << "," << y;
    }
    // The middle row is the full diameter.
    for (int x = 20; x <= 40; ++x) EXPECT_TRUE(disc.count({x, 30}));
}

TEST_F(DrawTest, SegmentsLeaveOutTheirEndPointOnlyInTheContextVariant) {
    EXPECT_EQ(drawn(DrawingVariant::context, [] { draw_segment(2, 3, 6, 3, 1); }), rectangle(2, 3, 5, 3));
    EXPECT_EQ(drawn(DrawingVariant::single_state, [] { draw_segment(2, 3, 6, 3, 1); }), rectangle(2, 3, 6, 3));
    // Start and end coincide, so leaving out the end point leaves nothing, while the single-state
    // variant still lights that one pixel.
    EXPECT_TRUE(drawn(DrawingVariant::context, [] { draw_segment(4, 4, 4, 4, 1); }).empty());
    EXPECT_EQ(drawn(DrawingVariant::single_state, [] { draw_segment(4, 4, 4, 4, 1); }), rectangle(4, 4, 4, 4));
    EXPECT_EQ(drawn(DrawingVariant::context, [] { draw_segment(0, 0, 3, 3, 1); }),
              (Pixels{{0, 0}, {1, 1}, {2, 2}}));
}

TEST_F(DrawTest, LinesByWidthLeaveOutTheirEndPointInBothVariants) {
    for (DrawingVariant variant : {DrawingVariant::context, DrawingVariant::single_state}) {
        // The width is an offset to the end point: 5 + 4 = 9 is left out, so 5 to 8 are lit.
        // Unlike draw_segment, this holds in the single-state variant too.
        EXPECT_EQ(drawn(variant, [] { draw_line(5, 7, 4, 0, 1); }), rectangle(5, 7, 8, 7));
        EXPECT_EQ(drawn(variant, [] { draw_line(5, 7, 0, 3, 1); }), rectangle(5, 7, 5, 9));
        EXPECT_TRUE(drawn(variant, [] { draw_line(5, 7, 0, 0, 1); }).empty());
    }
}

TEST_F(DrawTest, ClippedLinesLightTheSamePixelsAsLinesDrawnWhole) {
    // The same segments on a large canvas and, shifted, on a small window of it.
    random_seed(7);
    for (int n = 0; n < 400; ++n) {
        // Subtracting 1000 lets the ends fall on either side of the large canvas as well, so many
        // of these lines are clipped there too, only at other borders.
        const int x1 = random_int(3000) - 1000, y1 = random_int(3000) - 1000;
        const int x2 = random_int(3000) - 1000, y2 = random_int(3000) - 1000;
        for (DrawingVariant variant : {DrawingVariant::context, DrawingVariant::single_state}) {
            draw_select_variant(variant);
            image_create(1, 1000, 1000, 32);
            draw_begin(image_get_canvas(1));
            draw_segment(x1, y1, x2, y2, 1);
            Pixels whole;
            // These 60 x 60 pixels match the size of the small image below, and taking 400 off
            // puts both sets in the same coordinates: (410, 455) becomes (10, 55).
            for (int y = 400; y < 460; ++y)
                for (int x = 400; x < 460; ++x)
                    if (draw_get_pixel(x, y) != 0) whole.insert({x - 400, y - 400});
            draw_end();
            // Moving both ends by 400 keeps the slope, so a clipped line must enter the small
            // image on the same steps as the unshifted one. Restarting the line at the border with
            // fresh rounding could light neighbouring pixels instead.
            const Pixels clipped = drawn(variant, [&] { draw_segment(x1 - 400, y1 - 400, x2 - 400, y2 - 400, 1); }, 60);
            ASSERT_EQ(clipped, whole) << x1 << "," << y1 << " to " << x2 << "," << y2;
        }
    }
}

TEST_F(DrawTest, ColoursCarryAndFollowTheDirectWriteRule) {
    // Red is the low byte, and the parts are added, not masked: 260 is 0x104, so each part leaves
    // 04 and carries 1 into the next, giving 04, 05, 05 and a final 01.
    EXPECT_EQ(draw_rgb(260, 260, 260), 0x01050504);
    EXPECT_EQ(draw_rgb(255, -1, 0), -1);  // 255 - 256 borrows through every bit
    struct Case {
        // The top byte is ORed into green, not added: 0x01050504 has green 05, and 05 | 01 stays
        // 05. For -65536, which is 0xFFFF0000, blue is FF, the top byte makes green FF, and the
        // sign makes red FF.
        Colour written, read;
    } cases[] = {
        {0x000000FF, 0x0000FF},
        {0x10000000, 0x001000},   // bits 24-31 go into green
        {0x01050504, 0x050504},
        {-1, 0xFFFFFF},
        {-65536, 0xFFFFFF},       // negative values also set red
        {static_cast<Colour>(0x80000000), 0x0080FF},
    };
    draw_select_variant(DrawingVariant::context);
    image_create(2, 4, 4, 32);
    draw_begin(image_get_canvas(2));
    // Only the pixel's three colour bytes are written: its fourth byte and
    // its neighbours' bytes stay as they were.
    std::uint8_t* const bytes = draw_get_pixel_buffer();
    const int pitch = draw_get_row_pitch();
    for (int k = 0; k < 4 * pitch; ++k) bytes[k] = 0xAB;
    for (const Case& c : cases) {
        draw_set_pixel(1, 1, c.written);
        EXPECT_EQ(draw_get_pixel(1, 1), c.read) << std::hex << c.written;
        for (int k = 0; k < 4 * pitch; ++k) {
            // Pixel (1, 1) starts at one row plus 4 bytes; the three skipped bytes are its
            // colours, and the byte at pitch + 7 is its fourth, which is still checked.
            if (k >= pitch + 4 && k < pitch + 7) continue;
            ASSERT_EQ(bytes[k], 0xAB) << "byte " << k << " after " << std::hex << c.written;
        }
    }
    draw_end();
}

TEST_F(DrawTest, WithoutAnOpenDrawingNothingIsDrawnAndPixelsReadMinusOne) {
    // Closes a drawing that an earlier test may have left open, so the calls below really run
    // without one.
    draw_end();
    draw_set_pixel(0, 0, 255);
    draw_box(0, 0, 10, 10, 255);
    EXPECT_EQ(draw_get_pixel(0, 0), -1);
    EXPECT_EQ(draw_get_pixel_buffer(), nullptr);
    image_create(3, 4, 4, 32);
    draw_begin(image_get_canvas(3));
    EXPECT_EQ(draw_get_pixel(0, 0), 0);
    // Column 4 is the first one outside a 4-pixel-wide image. The answer -1 cannot be mistaken for
    // a colour, since the colours read back lie between 0 and 0xFFFFFF.
    EXPECT_EQ(draw_get_pixel(4, 0), -1);
    EXPECT_EQ(draw_get_pixel(-1, 2), -1);
    draw_end();
}

TEST_F(DrawTest, InvertAndOutlineModes) {
    const Pixels inverted = drawn(DrawingVariant::context, [] {
        draw_box(0, 0, 4, 4, 0x123456);
        draw_set_mode(draw_mode_invert);
        draw_box(2, 2, 4, 4, 0x123456);  // turns the overlap white-ish, the rest white
        draw_box(2, 2, 4, 4, 0x123456);  // and back
    });
    // Inverting the same area twice restores it, so pixels 4 to 5 of the second box are black
    // again and only the first box stays lit.
    EXPECT_EQ(inverted, rectangle(0, 0, 3, 3));
    const Pixels outline = drawn(DrawingVariant::context, [] {
        draw_set_mode(draw_mode_outlined);
        draw_box(1, 1, 4, 3, 1);
    });
    // The box spans 4 x 3 pixels, and its inside is just (2, 2) and (3, 2), which leaves a frame
    // of 10.
    Pixels frame = rectangle(1, 1, 4, 3);
    frame.erase({2, 2});
    frame.erase({3, 2});
    EXPECT_EQ(outline, frame);
}

TEST_F(DrawTest, TheLineColourMinusOneIsTheFrontColourOnlyInTheSingleStateVariant) {
    for (auto [variant, expected] : {std::pair{DrawingVariant::single_state, 0x00FF00}, std::pair{DrawingVariant::context, 0xFFFFFF}}) {
        draw_select_variant(variant);
        image_create(4, 8, 8, 32);
        draw_begin(image_get_canvas(4));
        draw_set_colour(0x00FF00);
        draw_segment(0, 0, 5, 0, -1);
        // Pixel 1 lies inside the segment, so the variants' different end points do not matter. In
        // the context variant -1 is written as an ordinary colour and reads as white.
        EXPECT_EQ(draw_get_pixel(1, 0), expected);
        draw_end();
    }
}

TEST_F(DrawTest, TheFrontColourStartsBlackAndShapesWithoutAColourUseIt) {
    draw_select_variant(DrawingVariant::single_state);
    image_create(5, 8, 8, 32);
    draw_begin(image_get_canvas(5));
    // The white ground is needed because a new image is black already, and a black box on it would
    // prove nothing.
    draw_box(0, 0, 8, 8, 0xFFFFFF);
    draw_box(0, 0, 2, 2);
    EXPECT_EQ(draw_get_pixel(1, 1), 0);
    draw_set_colour(0x0000FF);
    draw_box(0, 0, 2, 2, 0x00FF00);  // a colour of its own leaves the front colour
    draw_box(4, 4, 1, 1);
    EXPECT_EQ(draw_get_pixel(4, 4), 0x0000FF);
    draw_end();
}

// The pixel calls reach the picture's bytes directly while a drawing is open;
// they must follow the bytes when a flip swaps the screen's buffers or a
// resize gives the picture new ones.
TEST_F(DrawTest, PixelsFollowThePictureWhenItsBytesMove) {
    draw_select_variant(DrawingVariant::context);
    image_create(6, 8, 8, 32);
    draw_begin(image_get_canvas(6));
    draw_set_pixel(6, 6, 0x0000FF);
    ASSERT_EQ(draw_get_pixel(6, 6), 0x0000FF);
    ASSERT_NE(image_resize(6, 4, 4, image_resize_raw), 0);  // ends the drawing
    // No drawing is open any more, so this green write must be dropped; the red read at the same
    // place further down shows that it was.
    draw_set_pixel(3, 3, 0x00FF00);
    EXPECT_EQ(draw_get_pixel(6, 6), -1);
    EXPECT_EQ(draw_get_pixel(3, 3), -1);
    draw_begin(image_get_canvas(6));
    EXPECT_EQ(draw_get_pixel(3, 3), 0x0000FF);  // (6, 6) stretched down
    draw_end();

    ASSERT_NE(window_open(1, 0, 0, 32, 32, "pixels", window_default), 0);
    draw_begin(window_get_canvas(1));
    draw_set_pixel(20, 20, 0x0000FF);
    // Unlike the image's resize, this one leaves the drawing open: (20, 20) now lies outside, and
    // (7, 7), the last pixel of the new size, can be written at once.
    window_resize(1, 0, 0, 8, 8);
    EXPECT_EQ(draw_get_pixel(20, 20), -1);
    draw_set_pixel(7, 7, 0x00FF00);
    EXPECT_EQ(draw_get_pixel(7, 7), 0x00FF00);
    draw_end();

    screen_init();
    ASSERT_NE(screen_open(640, 480, 32, ""), 0);
    draw_begin(screen_get_canvas());
    draw_set_pixel(1, 1, 0x0000FF);
    // The drawing stays open across both flips. Red goes into one buffer and green into the other,
    // so after the second flip the first buffer is back, with red at (1, 1) and nothing at (2, 2).
    screen_flip(0);
    EXPECT_EQ(draw_get_pixel(1, 1), 0);  // the other buffer, still black
    draw_set_pixel(2, 2, 0x00FF00);
    screen_flip(0);
    EXPECT_EQ(draw_get_pixel(1, 1), 0x0000FF);
    EXPECT_EQ(draw_get_pixel(2, 2), 0);
    draw_end();
}
