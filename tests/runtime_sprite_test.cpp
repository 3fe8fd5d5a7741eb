// A full screen's depths, and the sprite facility's copies: the whole sprite or the part sprite_clip
// names, shortened at the sprite's right and bottom edges, a start before the
// left or top edge kept and cut off on the screen side alike, clipped to the
// screen, and nothing copied for an empty part.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "pixels.h"
#include "tinydesk/tinydesk.h"

using namespace tinydesk;

const ProgramDescription tinydesk::program_description{"runtime_sprite_test", "tests", DrawingVariant::single_state};

namespace tinydesk {
const PixelBuffer* screen_picture_on_view();
}

namespace {
constexpr int screen_width = 16, screen_height = 12;
constexpr int sprite_width = 8, sprite_height = 6;
constexpr Colour background = 0x30A050;

Colour sprite_colour(int x, int y) { return draw_rgb(1 + 30 * x, 2 + 40 * y, 3 + 7 * x + 11 * y); }

std::vector<Colour> back_buffer() {
    std::vector<Colour> pixels;
    draw_begin(screen_get_canvas());
    for (int y = 0; y < screen_height; ++y)
        for (int x = 0; x < screen_width; ++x) pixels.push_back(draw_get_pixel(x, y));
    draw_end();
    return pixels;
}

Colour at(const std::vector<Colour>& pixels, int x, int y) { return pixels[static_cast<std::size_t>(y * screen_width + x)]; }

// The screen after the sprite's pixels (sx, sy) inside the part at (cx, cy),
// cw x ch, land at (x + sx - cx, y + sy - cy) over the background.
std::vector<Colour> expected_copy(int cx, int cy, int cw, int ch, int x, int y) {
    std::vector<Colour> pixels(screen_width * screen_height, background);
    for (int sy = cy; sy < cy + ch; ++sy) {
        for (int sx = cx; sx < cx + cw; ++sx) {
            const int px = x + sx - cx, py = y + sy - cy;
            if (sx < 0 || sy < 0 || sx >= sprite_width || sy >= sprite_height) continue;
            if (px < 0 || py < 0 || px >= screen_width || py >= screen_height) continue;
            pixels[static_cast<std::size_t>(py * screen_width + px)] = sprite_colour(sx, sy);
        }
    }
    return pixels;
}

class SpriteTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        setenv("TINYDESK_BACKEND", "headless", 1);
        ProgramStart();
        ASSERT_NE(screen_init(), 0);
        ASSERT_NE(screen_open(screen_width, screen_height, 32, ""), 0);
    }
    void SetUp() override {
        ASSERT_NE(sprite_create(0, sprite_width, sprite_height, 0), 0u);
        draw_begin(sprite_get_canvas(0));
        for (int y = 0; y < sprite_height; ++y)
            for (int x = 0; x < sprite_width; ++x) draw_set_pixel(x, y, sprite_colour(x, y));
        draw_end();
        screen_clear(background);
    }
};
}  // namespace

TEST_F(SpriteTest, AClippedPartLandsWhereItsPixelsLieInTheSprite) {
    struct Case {
        const char* what;
        int cx, cy, cw, ch;  // the part; cw 0: no clip set, the whole sprite
        int x, y;
    } cases[] = {
        {"whole", 0, 0, 0, 0, 3, 2},
        {"whole, off the top-left", 0, 0, 0, 0, -3, -2},
        {"whole, off the bottom-right", 0, 0, 0, 0, 12, 9},
        {"inside", 2, 1, 3, 2, 5, 5},
        {"past the bottom: shortened", 0, 4, 8, 256, 0, 4},
        {"past the right: shortened", 5, 0, 10, 6, 1, 1},
        {"above the top: kept, cut alike", 0, -2, 8, 4, 3, -2},
        {"left of the edge: kept, cut alike", -3, 0, 5, 6, -3, 0},
        {"above and shown lower", 0, -2, 8, 4, 3, 4},
        {"wholly above", 0, -6, 8, 6, 0, -6},
        {"wholly below", 0, 6, 8, 6, 0, 6},
        {"far below", 0, 100, 8, 6, 0, 0},
        {"no height", 0, 2, 8, 0, 0, 2},
        {"a negative width", 0, 0, -4, 6, 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        int cw = c.cw, ch = c.ch;
        if (c.cw == 0) {
            cw = sprite_width;
            ch = sprite_height;
        } else {
            sprite_clip(0, c.cx, c.cy, c.cw, c.ch);
        }
        sprite_display(0, c.x, c.y);
        EXPECT_EQ(back_buffer(), expected_copy(c.cx, c.cy, cw, ch, c.x, c.y));
    }
}

TEST_F(SpriteTest, ABandStartingAboveTheSpriteShowsItsFirstRowsAtTheirOwnHeight) {
    // The band of rows -2 to 1 displayed at row -2: sprite rows 0 and 1 at screen rows 0 and 1.
    sprite_clip(0, 0, -2, 8, 4);
    sprite_display(0, 3, -2);
    const std::vector<Colour> shown = back_buffer();
    EXPECT_EQ(at(shown, 3, 0), sprite_colour(0, 0));
    EXPECT_EQ(at(shown, 10, 1), sprite_colour(7, 1));
    EXPECT_EQ(at(shown, 3, 2), background);
    EXPECT_EQ(at(shown, 2, 0), background);
    // Near the bottom the band is shortened to the rows that are left: 6 - 4 = 2.
    screen_clear(background);
    sprite_clip(0, 0, 4, 8, 256);
    sprite_display(0, 0, 4);
    const std::vector<Colour> bottom = back_buffer();
    EXPECT_EQ(at(bottom, 0, 4), sprite_colour(0, 4));
    EXPECT_EQ(at(bottom, 7, 5), sprite_colour(7, 5));
    EXPECT_EQ(at(bottom, 0, 6), background);
}

TEST_F(SpriteTest, TheClipStaysUntilSetAgainAndANewSpriteCopiesItsWhole) {
    sprite_clip(0, 1, 1, 2, 2);
    sprite_display(0, 0, 0);
    sprite_display(0, 10, 6);
    std::vector<Colour> twice = expected_copy(1, 1, 2, 2, 0, 0);
    const std::vector<Colour> second = expected_copy(1, 1, 2, 2, 10, 6);
    for (std::size_t i = 0; i < twice.size(); ++i)
        if (second[i] != background) twice[i] = second[i];
    EXPECT_EQ(back_buffer(), twice);
    SetUp();
    sprite_display(0, 0, 0);
    EXPECT_EQ(back_buffer(), expected_copy(0, 0, sprite_width, sprite_height, 0, 0));
    // Clipping or showing a sprite that does not exist does nothing.
    screen_clear(background);
    sprite_clip(5, 0, 0, 4, 4);
    sprite_display(5, 0, 0);
    EXPECT_EQ(back_buffer(), std::vector<Colour>(screen_width * screen_height, background));
}

TEST_F(SpriteTest, AFullScreenOf16BitsShowsFiveBitsOfRedAndBlueAndSixOfGreen) {
    // No palette modes.
    EXPECT_EQ(screen_open(screen_width, screen_height, 8, ""), 0);
    ASSERT_NE(screen_open(screen_width, screen_height, 16, ""), 0);
    EXPECT_EQ(screen_get_depth(), 16);
    // Red 0x87 keeps its top five bits 0x80 and takes them again below: 0x84;
    // green 0x46 keeps 0x44 and becomes 0x45; blue 0xFF stays, white stays white.
    screen_clear(draw_rgb(0x87, 0x46, 0xFF));
    screen_flip(0);
    const PixelBuffer* shown = screen_picture_on_view();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(colour_from_pixel(load_pixel(shown->at(3, 4))), draw_rgb(0x84, 0x45, 0xFF));
    screen_clear(0xFFFFFF);
    screen_flip(0);
    EXPECT_EQ(colour_from_pixel(load_pixel(screen_picture_on_view()->at(0, 0))), 0xFFFFFF);
    // At 24 and 32 bits every colour shows as it is.
    for (int depth : {24, 32}) {
        ASSERT_NE(screen_open(screen_width, screen_height, depth, ""), 0);
        screen_clear(draw_rgb(0x87, 0x46, 0x13));
        screen_flip(0);
        EXPECT_EQ(colour_from_pixel(load_pixel(screen_picture_on_view()->at(0, 0))), draw_rgb(0x87, 0x46, 0x13)) << depth;
    }
}
