// The 3D-sprite facility's rules: a zoomed quad sampled nearest-neighbour,
// clipped to the back buffer, opaque at alpha 255 and blended below it, and
// nothing done for missing objects or outside a begin and end; a quad on four
// free corners covering the pixels whose centres it holds, each showing the
// texel under its centre, affine at equal depths and in perspective otherwise.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

#include "tinydesk/tinydesk.h"

using namespace tinydesk;

const ProgramDescription tinydesk::program_description{"runtime_sprite3d_test", "tests", DrawingVariant::context};

namespace {
constexpr int screen_width = 64, screen_height = 48;
constexpr int texture_width = 4, texture_height = 2;
constexpr Colour background = 0x30A050;

// Every texel its own colour, all channels different.
Colour texture_colour(int x, int y) { return draw_rgb(10 + 60 * x, 20 + 200 * y, 1 + 40 * x + 90 * y); }

int red(Colour c) { return c & 255; }
int green(Colour c) { return (c >> 8) & 255; }
int blue(Colour c) { return (c >> 16) & 255; }

std::vector<Colour> back_buffer() {
    std::vector<Colour> pixels;
    draw_begin(screen_get_canvas());
    for (int y = 0; y < screen_height; ++y)
        for (int x = 0; x < screen_width; ++x) pixels.push_back(draw_get_pixel(x, y));
    draw_end();
    return pixels;
}

// The texel under the centre of pixel i of a quad `size` pixels long.
int sampled(int i, int size, int texels) { return static_cast<int>(std::floor((i + 0.5) * texels / size)); }

// What the back buffer holds after a width x height quad of the texture at
// (x, y) is drawn opaquely over the background.
std::vector<Colour> expected_quad(int x, int y, int width, int height) {
    std::vector<Colour> pixels;
    for (int py = 0; py < screen_height; ++py) {
        for (int px = 0; px < screen_width; ++px) {
            const bool inside = px >= x && px < x + width && py >= y && py < y + height;
            pixels.push_back(inside ? texture_colour(sampled(px - x, width, texture_width),
                                                     sampled(py - y, height, texture_height))
                                    : background);
        }
    }
    return pixels;
}

void make_texture_sprite(int number, int flags) {
    ASSERT_NE(sprite_create(number, texture_width, texture_height, flags), 0u);
    draw_begin(sprite_get_canvas(number));
    for (int y = 0; y < texture_height; ++y)
        for (int x = 0; x < texture_width; ++x) draw_set_pixel(x, y, texture_colour(x, y));
    draw_end();
}

void show(int number, int x, int y, int alpha = 255) {
    sprite3d_begin();
    sprite3d_display(number, x, y, alpha);
    sprite3d_end();
}

class Sprite3DTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        setenv("TINYDESK_BACKEND", "headless", 1);
        ProgramStart();
        ASSERT_NE(screen_init(), 0);
        ASSERT_NE(screen_open(screen_width, screen_height, 32, ""), 0);
        ASSERT_NE(sprite3d_init(), 0);
    }
    void SetUp() override {
        make_texture_sprite(0, sprite_texture);
        ASSERT_NE(sprite3d_create(0, 0), 0u);
        screen_clear(background);
    }
};
}  // namespace

TEST_F(Sprite3DTest, AQuadShowsTheSpriteAtItsZoomedSizeSampledAtPixelCentres) {
    struct Case {
        int width, height;  // 0: not zoomed, the sprite's own size
        int x, y;
    } cases[] = {
        {0, 0, 3, 5},      // own size
        {8, 4, 10, 10},    // doubled: each texel 2 x 2 pixels
        {12, 6, 1, 30},    // tripled
        {2, 1, 0, 0},      // halved: every other texel
        {3, 3, 20, 20},    // uneven ratios
        {7, 5, 40, 2},
        {32, 24, 16, 12},  // large
        {8, 4, -3, -2},    // clipped at the top-left
        {8, 4, 60, 46},    // clipped at the bottom-right
        {8, 4, 64, 0},     // just off the right edge
        {8, 4, -8, -4},    // just off the top-left
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height << " at " << c.x << "," << c.y);
        screen_clear(background);
        int width = texture_width, height = texture_height;
        if (c.width != 0) {
            sprite3d_zoom(0, c.width, c.height);
            width = c.width;
            height = c.height;
        }
        show(0, c.x, c.y);
        EXPECT_EQ(back_buffer(), expected_quad(c.x, c.y, width, height));
    }
}

TEST_F(Sprite3DTest, AQuadWithoutAreaDrawsNothing) {
    const std::vector<Colour> untouched = expected_quad(0, 0, 0, 0);
    const std::pair<int, int> sizes[] = {{0, 4}, {8, 0}, {-8, 4}, {8, -4}};
    for (auto [width, height] : sizes) {
        sprite3d_zoom(0, width, height);
        show(0, 10, 10);
        EXPECT_EQ(back_buffer(), untouched) << width << "x" << height;
    }
}

TEST_F(Sprite3DTest, LowerAlphaBlendsEachByteTowardsTheTexture) {
    sprite3d_zoom(0, 8, 4);
    for (int alpha : {0, 1, 64, 128, 200, 254, 255}) {
        screen_clear(background);
        show(0, 5, 6, alpha);
        std::vector<Colour> expected = expected_quad(0, 0, 0, 0);
        for (int y = 6; y < 10; ++y) {
            for (int x = 5; x < 13; ++x) {
                const Colour texel = texture_colour((x - 5) / 2, (y - 6) / 2);
                auto mix = [&](int source, int destination) {
                    return static_cast<int>(std::lround(destination + (source - destination) * alpha / 255.0));
                };
                expected[static_cast<std::size_t>(y * screen_width + x)] =
                    draw_rgb(mix(red(texel), red(background)), mix(green(texel), green(background)),
                             mix(blue(texel), blue(background)));
            }
        }
        EXPECT_EQ(back_buffer(), expected) << "alpha " << alpha;
    }
}

TEST_F(Sprite3DTest, TheQuadFollowsWhatIsDrawnIntoItsSpriteLater) {
    draw_begin(sprite_get_canvas(0));
    draw_set_pixel(0, 0, 0x0000FF);
    draw_end();
    show(0, 0, 0);
    draw_begin(screen_get_canvas());
    EXPECT_EQ(draw_get_pixel(0, 0), 0x0000FF);
    EXPECT_EQ(draw_get_pixel(1, 0), texture_colour(1, 0));
    draw_end();
}

TEST_F(Sprite3DTest, CreatingAgainReplacesTheQuadAndItsZoom) {
    sprite3d_zoom(0, 8, 4);
    EXPECT_NE(sprite3d_create(0, 0), 0u);
    show(0, 2, 2);
    EXPECT_EQ(back_buffer(), expected_quad(2, 2, texture_width, texture_height));
}

TEST_F(Sprite3DTest, MissingObjectsAndQuadsOutsideAFrameDrawNothing) {
    const std::vector<Colour> untouched = expected_quad(0, 0, 0, 0);
    // A sprite made without the texture flag, and a sprite that does not exist.
    make_texture_sprite(1, 0);
    EXPECT_EQ(sprite3d_create(1, 1), 0u);
    EXPECT_EQ(sprite3d_create(2, 7), 0u);
    sprite3d_zoom(1, 8, 4);
    sprite3d_zoom(2, 8, 4);
    show(1, 0, 0);
    show(2, 0, 0);
    show(9, 0, 0);
    EXPECT_EQ(back_buffer(), untouched);
    // A failed creation under a used number frees the old quad.
    EXPECT_EQ(sprite3d_create(0, 1), 0u);
    show(0, 0, 0);
    EXPECT_EQ(back_buffer(), untouched);
    // Without sprite3d_begin nothing is drawn.
    EXPECT_NE(sprite3d_create(0, 0), 0u);
    sprite3d_display(0, 0, 0, 255);
    EXPECT_EQ(back_buffer(), untouched);
    // A quad whose sprite has gone draws nothing.
    sprite_create(0, 0, 0, sprite_texture);
    show(0, 0, 0);
    EXPECT_EQ(back_buffer(), untouched);
}

namespace {
void transform(int number, const float (&corners)[4][3]) {
    sprite3d_transform(number, corners[0][0], corners[0][1], corners[0][2], corners[1][0], corners[1][1], corners[1][2],
                       corners[2][0], corners[2][1], corners[2][2], corners[3][0], corners[3][1], corners[3][2]);
}
}  // namespace

TEST_F(Sprite3DTest, FreeCornersOnARectangleShowWhatTheZoomShows) {
    // The zoom samples by integers, the free corners through the triangles:
    // the pixel-centre rule is the same, so are the pictures.
    struct Case {
        int x, y, width, height;
    } cases[] = {{0, 0, 4, 2}, {10, 10, 8, 4}, {3, 5, 7, 5}, {20, 20, 3, 3}, {-3, -2, 8, 4}, {60, 46, 8, 4},
                 {-64, -48, 192, 144}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height << " at " << c.x << "," << c.y);
        screen_clear(background);
        const float w = static_cast<float>(c.width), h = static_cast<float>(c.height);
        transform(0, {{0, 0, 1}, {w, 0, 1}, {w, h, 1}, {0, h, 1}});
        show(0, c.x, c.y);
        EXPECT_EQ(back_buffer(), expected_quad(c.x, c.y, c.width, c.height));
    }
}

TEST_F(Sprite3DTest, AParallelogramIsMappedAffinelyAndEachPixelDrawnOnce) {
    // The 4 x 2 texture on (10, 10), (18, 10), (14, 14), (6, 14): row r's
    // centres run from 19.5 - r on the left edge (kept) to 27.5 - r on the
    // right edge (left out), so it covers the 8 pixels 19 - r to 26 - r, and
    // pixel c of it shows texel ((c - 19 + r) / 2, (r - 10) / 2). The
    // diagonal from (10, 10) to (14, 14) runs through the centres of (10, 10)
    // to (13, 13): at half alpha they are blended once like the rest.
    for (int alpha : {255, 128}) {
        SCOPED_TRACE(::testing::Message() << "alpha " << alpha);
        screen_clear(background);
        transform(0, {{10, 10, 1}, {18, 10, 1}, {14, 14, 1}, {6, 14, 1}});
        show(0, 0, 0, alpha);
        const std::vector<Colour> shown = back_buffer();
        for (int y = 0; y < screen_height; ++y) {
            for (int x = 0; x < screen_width; ++x) {
                Colour expected = background;
                if (y >= 10 && y <= 13 && x >= 19 - y && x <= 26 - y) {
                    const Colour texel = texture_colour((x - 19 + y) / 2, (y - 10) / 2);
                    auto mix = [&](int source, int destination) {
                        return static_cast<int>(std::lround(destination + (source - destination) * alpha / 255.0));
                    };
                    expected = draw_rgb(mix(red(texel), red(background)), mix(green(texel), green(background)),
                                        mix(blue(texel), blue(background)));
                }
                ASSERT_EQ(shown[static_cast<std::size_t>(y * screen_width + x)], expected) << "pixel " << x << "," << y;
            }
        }
    }
}

TEST_F(Sprite3DTest, DepthsBendTheMappingInPerspective) {
    // An 8 x 1 quad whose right side lies three times as far: at centre s of
    // the way across, u = (s / 3) / (1 - s + s / 3), so the eight pixels show
    // texels 0, 0, 0, 0, 1, 1, 2, 3 instead of the affine 0, 0, 1, 1, 2, 2, 3, 3.
    transform(0, {{0, 0, 1}, {8, 0, 3}, {8, 1, 3}, {0, 1, 1}});
    show(0, 0, 0);
    const std::vector<Colour> shown = back_buffer();
    const int texels[8] = {0, 0, 0, 0, 1, 1, 2, 3};
    for (int x = 0; x < 8; ++x) EXPECT_EQ(shown[static_cast<std::size_t>(x)], texture_colour(texels[x], 0)) << x;
    EXPECT_EQ(shown[8], background);
    EXPECT_EQ(shown[screen_width], background);
}

TEST_F(Sprite3DTest, CornersThatCannotBePlacedDrawNothingAndTheZoomMakesARectangleAgain) {
    const std::vector<Colour> untouched = expected_quad(0, 0, 0, 0);
    const float nan = std::nanf("");
    const float huge = 1e30f;
    const float cases[][4][3] = {
        {{0, 0, 1}, {8, 0, 1}, {8, nan, 1}, {0, 4, 1}},  // not a number
        {{0, 0, 1}, {8, 0, 0}, {8, 4, 1}, {0, 4, 1}},    // no depth
        {{0, 0, 1}, {8, 0, -1}, {8, 4, 1}, {0, 4, 1}},   // behind the viewer
        {{0, 0, 1}, {8, 0, 1}, {8, 0, 1}, {0, 0, 1}},    // no area
        {{-huge, -huge, 1}, {-huge + 1, -huge, 1}, {-huge + 1, -huge + 1, 1}, {-huge, -huge + 1, 1}},  // far off
    };
    for (const auto& corners : cases) {
        transform(0, corners);
        show(0, 0, 0);
        EXPECT_EQ(back_buffer(), untouched);
    }
    // Corners far beyond every edge cover the whole screen without trouble:
    // the screen lies at the texture's very middle, texel (2, 1).
    transform(0, {{-huge, -huge, 1}, {huge, -huge, 1}, {huge, huge, 1}, {-huge, huge, 1}});
    show(0, 0, 0);
    EXPECT_EQ(back_buffer(), std::vector<Colour>(screen_width * screen_height, texture_colour(2, 1)));
    sprite3d_zoom(0, 8, 4);
    screen_clear(background);
    show(0, 2, 2);
    EXPECT_EQ(back_buffer(), expected_quad(2, 2, 8, 4));
}
