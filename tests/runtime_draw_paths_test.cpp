// The drawing's fast paths against its plain ones: boxes, circles, ellipses
// and lines drawn both ways on the same patterned picture must leave the same
// bytes, fourth bytes included, wherever they are clipped, in every mode, in
// both variants, on 32-bit and 24-bit pictures and on a window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "draw_state.h"
#include "ending.h"
#include "spans.h"
#include "tinydesk/tinydesk.h"

using namespace tinydesk;

const ProgramDescription tinydesk::program_description{"runtime_draw_paths_test", "tests", DrawingVariant::context};

namespace {
// Odd sizes, so that no row is a whole number of vectors.
constexpr int W = 37, H = 29;

struct CanvasKind {
    const char* name;
    std::function<Canvas()> make;  // a W x H canvas
};

const std::vector<CanvasKind>& canvas_kinds() {
    static const std::vector<CanvasKind> kinds{
        {"32-bit image", [] { image_create(1, W, H, 32); return image_get_canvas(1); }},
        {"24-bit image", [] { image_create(1, W, H, 24); return image_get_canvas(1); }},
        {"window",
         [] {
             static const bool opened = window_open(1, 0, 0, W, H, "paths", window_default) != 0;
             EXPECT_TRUE(opened);
             return window_get_canvas(1);
         }},
    };
    return kinds;
}

// Every byte different from its neighbours, the fourth ones too.
void pattern(std::uint8_t* bytes, int pitch) {
    for (int y = 0; y < H; ++y)
        for (int k = 0; k < pitch; ++k) bytes[y * pitch + k] = static_cast<std::uint8_t>(k * 13 + y * 7 + 5);
}

// The fast paths, or the plain ones everywhere; `spans`: the span routines' path.
void use_paths(bool fast, SpanPath spans) {
    shapes_use_path(fast ? ShapePath::best : ShapePath::plain);
    lines_use_path(fast ? LinePath::best : LinePath::plain);
    spans_use_path(fast ? spans : SpanPath::plain);
}

// The picture's bytes after `draw` on a fresh patterned canvas in `mode`.
std::vector<std::uint8_t> drawn(const CanvasKind& kind, int mode, const std::function<void()>& draw) {
    const Canvas canvas = kind.make();
    if (draw_begin(canvas) == 0) ADD_FAILURE() << "no drawing on the " << kind.name;
    std::uint8_t* bytes = draw_get_pixel_buffer();
    const int pitch = draw_get_row_pitch();
    pattern(bytes, pitch);
    draw_set_mode(mode);
    draw();
    std::vector<std::uint8_t> after(bytes, bytes + static_cast<std::size_t>(pitch) * H);
    draw_end();
    return after;
}

// The first byte where the two pictures differ, -1 when none does.
long first_difference(const std::vector<std::uint8_t>& one, const std::vector<std::uint8_t>& other) {
    for (std::size_t k = 0; k < one.size() && k < other.size(); ++k)
        if (one[k] != other[k]) return static_cast<long>(k);
    return one.size() == other.size() ? -1 : static_cast<long>(std::min(one.size(), other.size()));
}

// Draws each case both ways in every mode, variant, canvas and span path.
void expect_same_both_ways(const std::vector<std::pair<std::string, std::function<void()>>>& cases) {
    for (const DrawingVariant variant : {DrawingVariant::context, DrawingVariant::single_state}) {
        draw_select_variant(variant);
        for (const CanvasKind& kind : canvas_kinds()) {
            for (const int mode : {0, draw_mode_invert, draw_mode_outlined, draw_mode_invert | draw_mode_outlined}) {
                for (const SpanPath spans : {SpanPath::best, SpanPath::avx2}) {
                    for (const auto& [name, draw] : cases) {
                        use_paths(false, spans);
                        const std::vector<std::uint8_t> plain = drawn(kind, mode, draw);
                        use_paths(true, spans);
                        const std::vector<std::uint8_t> fast = drawn(kind, mode, draw);
                        ASSERT_EQ(first_difference(fast, plain), -1) << name << " on the " << kind.name << ", mode " << mode << ", "
                                               << (variant == DrawingVariant::context ? "context" : "single-state")
                                               << " variant, spans " << static_cast<int>(spans);
                    }
                }
            }
        }
    }
    use_paths(true, SpanPath::best);
    draw_select_variant(DrawingVariant::context);
}

// Places on both sides of every border, and inside.
const int places_x[] = {-40, -9, -2, -1, 0, 1, 2, 17, W - 3, W - 2, W - 1, W, W + 1, W + 8, W + 40};
const int places_y[] = {-35, -7, -1, 0, 1, 13, H - 2, H - 1, H, H + 6, H + 35};

class DrawPathsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        setenv("TINYDESK_BACKEND", "headless", 1);
        ProgramStart();
    }
};
}  // namespace

TEST_F(DrawPathsTest, CirclesAndEllipsesAreTheSameBothWays) {
    std::vector<std::pair<std::string, std::function<void()>>> cases;
    for (const int x : places_x) {
        for (const int y : places_y) {
            const std::string at = " at " + std::to_string(x) + ", " + std::to_string(y);
            // Two of one size in a row (the rows a size has are kept), then
            // another size; each small size on its own, so that no larger disc
            // covers it.
            for (int radius = 0; radius <= 3; ++radius)
                cases.emplace_back("discs r = " + std::to_string(radius) + " twice" + at, [x, y, radius] {
                    draw_circle(x, y, radius, 0x0000FF);
                    draw_circle(x + 1, y - 1, radius, 0x00FF00);
                });
            for (const int radius : {5, 8, 13, 20, 40})
                cases.emplace_back("disc r = " + std::to_string(radius) + at,
                                   [x, y, radius] { draw_circle(x, y, radius, 0x123456); });
            cases.emplace_back("ellipses" + at, [x, y] {
                draw_ellipse(x, y, 1, 6, 0xFF0000);
                draw_ellipse(x, y, 9, 2, -5);
                draw_ellipse(x, y, -7, 4, 0x010203);
                draw_ellipse(x, y, 30, 17, 0x00FFFF);
            });
        }
    }
    expect_same_both_ways(cases);
}

TEST_F(DrawPathsTest, BoxesAreTheSameBothWays) {
    std::vector<std::pair<std::string, std::function<void()>>> cases;
    for (const int x : places_x) {
        for (const int y : places_y) {
            for (const int width : {1, 2, 7, 15, 16, 17, 33, -3, -20, 90}) {
                cases.emplace_back("box " + std::to_string(x) + ", " + std::to_string(y) + " + " +
                                       std::to_string(width),
                                   [x, y, width] {
                                       draw_box(x, y, width, 3, 0xABCDEF);
                                       draw_box(x, y, width, -width, -1);
                                   });
            }
        }
    }
    expect_same_both_ways(cases);
}

TEST_F(DrawPathsTest, LinesAreTheSameBothWays) {
    std::vector<std::pair<std::string, std::function<void()>>> cases;
    for (const int x : places_x) {
        for (const int y : places_y) {
            for (const int length : {1, 2, 15, 16, 17, 31, 33, 100}) {
                cases.emplace_back("lines " + std::to_string(x) + ", " + std::to_string(y) + " by " +
                                       std::to_string(length),
                                   [x, y, length] {
                                       draw_line(x, y, length, 0, 0x0000FF);    // level, rightwards
                                       draw_line(x, y, -length, 0, 0x00FF00);   // leftwards
                                       draw_line(x, y, 0, length, 0xFF0000);    // down
                                       draw_line(x, y, length, length / 3, 7);  // slanted
                                       draw_segment(x, y, x + length, y, 0x777777);
                                       draw_segment(x, y, x - length, y, 0x101010);
                                   });
            }
        }
    }
    expect_same_both_ways(cases);
}

// The inline pixel read against the out-of-line one, over pixels whose four
// bytes take many values (the fourth must not show).
TEST_F(DrawPathsTest, InlineAndOutOfLineReadsAgree) {
    image_create(2, W, H, 32);
    ASSERT_NE(draw_begin(image_get_canvas(2)), 0);
    std::uint8_t* bytes = draw_get_pixel_buffer();
    pattern(bytes, draw_get_row_pitch());
    bytes[0] = bytes[1] = bytes[2] = bytes[3] = 0xFF;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            ASSERT_EQ(draw_get_pixel(x, y), draw_get_pixel_out_of_line(x, y)) << x << ", " << y;
    draw_end();
}
