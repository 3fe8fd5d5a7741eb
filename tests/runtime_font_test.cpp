// The font facility: faces found by name through fontconfig, sizes in points
// at 96 dots per inch, fonts replaced under their number, the drawing's font
// chosen by handle, and black-and-white glyphs in every style.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

#include "font.h"
#include "tinydesk/tinydesk.h"

using namespace tinydesk;

const ProgramDescription tinydesk::program_description{"runtime_font_test", "tests", DrawingVariant::single_state};

namespace {
constexpr int width = 400, height = 100;

// Draws the text in font `font` (a handle; 0 the system font), red on black,
// into a fresh image, and answers its lit pixels as y * width + x.
std::set<int> ink_of(Handle font, const std::string& text) {
    image_create(0, width, height, 32);
    draw_begin(image_get_canvas(0));
    draw_box(0, 0, width, height, 0);
    draw_set_font(font);
    draw_put_text(10, 0, text, 255, 0);
    std::set<int> ink;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const Colour pixel = draw_get_pixel(x, y);
            if (pixel != 0) ink.insert(y * width + x);
            // Never smoothed: a pixel is the ink's colour or the background's.
            EXPECT_TRUE(pixel == 0 || pixel == 255) << "(" << x << ", " << y << ") is " << pixel;
        }
    draw_end();
    return ink;
}

// The rows the ink reaches, top to bottom.
int ink_height(const std::set<int>& ink) {
    if (ink.empty()) return 0;
    int top = height, bottom = -1;
    for (int at : ink) {
        top = std::min(top, at / width);
        bottom = std::max(bottom, at / width);
    }
    return bottom - top + 1;
}

class FontTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        setenv("TINYDESK_BACKEND", "headless", 1);
        ProgramStart();
    }
};
}  // namespace

TEST_F(FontTest, ArialInEitherCaseIsAFaceWithItsMetrics) {
    for (const char* name : {"Arial", "arial"}) {
        const FontFile file = find_font_file(name, false, false);
        EXPECT_NE(file.path.find("LiberationSans-Regular"), std::string::npos) << name << ": " << file.path;
        EXPECT_NE(find_font_file(name, false, true).path.find("LiberationSans-Italic"), std::string::npos) << name;
        EXPECT_NE(find_font_file(name, true, false).path.find("LiberationSans-Bold"), std::string::npos) << name;
    }
}

TEST_F(FontTest, PointsArePixelsAtNinetySixDotsPerInch) {
    struct Case {
        int points, pixels;
    };
    for (const Case c : {Case{16, 21}, Case{50, 67}, Case{12, 16}, Case{9, 12}, Case{1, 1}})
        EXPECT_EQ(font_pixels_for_points(c.points), c.pixels) << c.points << " points";

    // Liberation Sans's capitals stand 0.688 em high: 14 pixels at 16 points, 46 at 50
    // (hinting may round a pixel either way).
    font_load(1, "Arial", 16);
    font_load(2, "Arial", 50);
    const int capital_16 = ink_height(ink_of(font_get_handle(1), "H"));
    const int capital_50 = ink_height(ink_of(font_get_handle(2), "H"));
    EXPECT_GE(capital_16, 13);
    EXPECT_LE(capital_16, 15);
    EXPECT_GE(capital_50, 45);
    EXPECT_LE(capital_50, 47);
}

TEST_F(FontTest, ALoadedFontAnswersItsHandleAndReplacesAnOldOneOfItsNumber) {
    const Handle first = font_load(3, "Arial", 30);
    ASSERT_NE(first, 0u);
    EXPECT_EQ(font_get_handle(3), first);
    const std::set<int> big = ink_of(first, "GLINT");

    const Handle second = font_load(3, "Arial", 10);
    ASSERT_NE(second, 0u);
    EXPECT_NE(second, first);
    EXPECT_EQ(font_get_handle(3), second);
    EXPECT_LT(ink_height(ink_of(second, "GLINT")), ink_height(big));

    // The freed font's handle, like 0, writes in the system font again.
    const std::set<int> system = ink_of(0, "GLINT");
    EXPECT_FALSE(system.empty());
    EXPECT_EQ(ink_of(first, "GLINT"), system);
    EXPECT_NE(ink_of(second, "GLINT"), system);
}

TEST_F(FontTest, MissingFontsAndSizesAnswerZero) {
    EXPECT_EQ(font_get_handle(40), 0u);
    ASSERT_NE(font_load(4, "Arial", 20), 0u);
    // A size that cannot be made frees the old font all the same.
    EXPECT_EQ(font_load(4, "Arial", 0), 0u);
    EXPECT_EQ(font_get_handle(4), 0u);
    EXPECT_EQ(font_load(4, "Arial", -5), 0u);
    // An unknown face is fontconfig's nearest: still a font.
    EXPECT_NE(font_load(5, "No Such Face Anywhere", 20), 0u);
}

TEST_F(FontTest, ItalicLeansTheLettersAndBoldThickensThem) {
    const std::set<int> plain = ink_of(font_load(6, "arial", 50), "I");
    const std::set<int> italic = ink_of(font_load(7, "arial", 50, font_italic), "I");
    const std::set<int> bold = ink_of(font_load(8, "arial", 50, font_bold), "I");
    EXPECT_NE(italic, plain);
    EXPECT_GT(bold.size(), plain.size() * 5 / 4);

    // The stem of the I leans right: its top row starts right of its bottom row.
    auto first_column_of_row = [](const std::set<int>& ink, bool top) {
        int row = top ? height : -1;
        for (int at : ink) row = top ? std::min(row, at / width) : std::max(row, at / width);
        for (int at : ink)
            if (at / width == row) return at % width;
        return -1;
    };
    EXPECT_GT(first_column_of_row(italic, true), first_column_of_row(italic, false) + 4);
    EXPECT_EQ(first_column_of_row(plain, true), first_column_of_row(plain, false));
}

TEST_F(FontTest, EachNewDrawingStartsWithTheSystemFont) {
    const Handle arial = font_load(9, "Arial", 40);
    const std::set<int> system = ink_of(0, "Hg");
    image_create(1, width, height, 32);
    draw_begin(image_get_canvas(1));
    draw_set_font(arial);
    const int wide = draw_measure_text("Hg");
    draw_end();
    draw_begin(image_get_canvas(1));
    const int narrow = draw_measure_text("Hg");
    draw_end();
    EXPECT_GT(wide, narrow);
    // With no drawing open the choice is not kept for the next one.
    draw_set_font(arial);
    draw_begin(image_get_canvas(1));
    EXPECT_EQ(draw_measure_text("Hg"), narrow);
    draw_end();
    EXPECT_FALSE(system.empty());
}
