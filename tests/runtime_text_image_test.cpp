// Text, images, flood fill and the colour requester on the drawing facility:
// exact pictures of monochrome text, copies and stretches with clipping and
// inversion, fills of 4-connected areas, and answers queued by a script (the
// dialogs themselves are tested in runtime_dialog_test.cpp).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "backend/answers.h"
#include "font.h"
#include "headless_run.h"
#include "image_record.h"
#include "scratch.h"
#include "tinydesk/tinydesk.h"

using namespace tinydesk;

// Draws text, images and fills into images in memory, reads the pixels back and compares them with
// pictures worked out separately by the helpers. A typical test opens a fresh image with
// begin_image or draw_rows, draws, takes read_drawing and compares it with text_picture, stretched
// or picture_of, while differences words the failure. The tests share one started program: the
// fixture writes the script and sets the environment before ProgramStart, and the scripted colour
// answers are used up in order. TearDown closes the drawing after each test, but images stay until
// a test creates their number again.
const ProgramDescription tinydesk::program_description{"runtime_text_image_test", "tests", DrawingVariant::context};

namespace {
namespace fs = std::filesystem;

// One name for the folder, so the script, the log and the final clean-up meet in the same place.
fs::path scratch_folder() { return tinydesk_test::scratch_folder("text-image"); }

// A canvas's pixels as Colours, row by row.
struct Picture {
    int width = 0, height = 0;
    std::vector<Colour> pixels;
    // Pixel (2, 1) of a picture 10 wide is element 12. There is no range check, so helpers that
    // place pixels clip first.
    Colour& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
    // The comparison includes width and height, so pictures of different shape are unequal even
    // with the same pixels.
    bool operator==(const Picture&) const = default;
};

// Reads whichever drawing is open, so it must be called before draw_end and with a size that fits
// the canvas.
Picture read_drawing(int width, int height) {
    Picture picture{width, height, std::vector<Colour>(static_cast<std::size_t>(width) * height)};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) picture.at(x, y) = draw_get_pixel(x, y);
    return picture;
}

// The colour is stored as given, without shown(), so it must be a value that draw_get_pixel can
// return.
Picture uniform(int width, int height, Colour colour) {
    return Picture{width, height, std::vector<Colour>(static_cast<std::size_t>(width) * height, colour)};
}

// Where the two pictures differ, for the failure message.
std::string differences(Picture actual, Picture expected) {
    std::string told;
    // Counts every differing pixel but spells out only the first eight, which keeps the message
    // short when a whole picture is wrong. The loops run over the size of `actual`, so `expected`
    // must be at least as large.
    int count = 0;
    for (int y = 0; y < actual.height; ++y)
        for (int x = 0; x < actual.width; ++x)
            if (actual.at(x, y) != expected.at(x, y) && count++ < 8)
                told += " (" + std::to_string(x) + "," + std::to_string(y) + "): " + std::to_string(actual.at(x, y)) +
                        " not " + std::to_string(expected.at(x, y));
    return std::to_string(count) + " pixels differ" + told;
}

// The Colour a pixel drawn in `colour` reads back as: blue from bits 16-23,
// green from bits 8-15 and 24-31, red from bits 0-7, a negative value red 255.
Colour shown(Colour colour) {
    // Unsigned, so that shifting the top byte down brings in zeros and not copies of the sign.
    const auto bits = static_cast<std::uint32_t>(colour);
    // For example 0x12000000 has only its top byte set and gives green 0x12, so it reads back as
    // 0x001200.
    std::uint32_t red = bits & 0xFF, green = ((bits >> 8) | (bits >> 24)) & 0xFF, blue = (bits >> 16) & 0xFF;
    if (colour < 0) red = 0xFF;
    return static_cast<Colour>(red | green << 8 | blue << 16);
}

// A fresh image canvas filled with one colour, its drawing open.
void begin_image(int number, int width, int height, Colour fill, int depth = 32) {
    // Tests call this again and again for number 0, often with the last drawing still open, and
    // rely on the new image and drawing taking the place of the old ones.
    image_create(number, width, height, depth);
    draw_begin(image_get_canvas(number));
    draw_box(0, 0, width, height, fill);
}

// The expected picture of a text: every glyph's ink placed from its pen
// position, the baseline `ascender` below the top, on the text's box when opaque.
Picture text_picture(Picture picture, int x, int y, const std::string& text, Colour front, Colour background,
                     bool opaque) {
    Font& font = *system_font();
    int width = 0;
    // The byte is taken as unsigned, so that D7 looks up glyph 215 and not a negative number.
    for (unsigned char byte : text) width += font.glyph(byte).advance;
    if (opaque) {
        // The descender is negative, so subtracting it adds the rows below the baseline: 12 and -3
        // would give a box of 15 rows. The whole box is laid before any letter, or a later box
        // part could cover ink already placed.
        for (int py = y; py < y + font.ascender() - font.descender(); ++py)
            for (int px = x; px < x + width; ++px)
                if (px >= 0 && py >= 0 && px < picture.width && py < picture.height) picture.at(px, py) = shown(background);
    }
    int pen = x;
    for (unsigned char byte : text) {
        const Glyph& glyph = font.glyph(byte);
        for (int row = 0; row < glyph.rows; ++row)
            for (int column = 0; column < glyph.width; ++column) {
                // `top` counts up from the baseline to the first row of ink. With y 2, ascender 12
                // and top 9, the first row lands at 2 + 12 - 9 = 5.
                const int px = pen + glyph.left + column, py = y + font.ascender() - glyph.top + row;
                if (glyph.coverage[static_cast<std::size_t>(row) * glyph.width + column] && px >= 0 && py >= 0 &&
                    px < picture.width && py < picture.height)
                    picture.at(px, py) = shown(front);
            }
        // The pen moves by the advance and not by the width of the ink, so a glyph without ink,
        // such as a space, still takes up room.
        pen += glyph.advance;
    }
    return picture;
}

// Placement counts as well as shape: the same bitmap with another advance or offset is a different
// glyph here.
bool same_ink(const Glyph& a, const Glyph& b) {
    return a.advance == b.advance && a.left == b.left && a.top == b.top && a.width == b.width && a.rows == b.rows &&
           a.coverage == b.coverage;
}

int ink_count(const Glyph& glyph) {
    int count = 0;
    // Adding the entries gives a count of pixels because monochrome coverage holds only 0 or 1.
    for (auto bit : glyph.coverage) count += bit;
    return count;
}

// Starts the program once for the whole suite, so images, the log and the remaining scripted
// answers carry over from test to test.
class TextImageTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The answers are queued at start, so the script and log come before it.
        const fs::path script = scratch_folder() / "script.txt";
        // The unnamed stream closes at the end of the statement, so the script is complete on disk
        // before ProgramStart. The requester test takes these answers in the order of the lines
        // without making a flip, whatever flip they name.
        std::ofstream(script) << "at flip 0 answer colour 0x123456\nat flip 0 answer colour cancel\n"
                                 "at flip 3 answer colour 0\n";
        setenv("TINYDESK_BACKEND", "headless", 1);
        setenv("TINYDESK_SCRIPT", script.c_str(), 1);
        setenv("TINYDESK_LOG", (scratch_folder() / "log.jsonl").c_str(), 1);
        ProgramStart();
    }
    static void TearDownTestSuite() { fs::remove_all(scratch_folder()); }
    // Also runs after tests that have closed their drawing or opened none, so draw_end has to
    // accept being called with nothing open.
    void TearDown() override { draw_end(); }
};
}  // namespace

TEST_F(TextImageTest, TheSystemFontHasALineOfAscenderMinusDescender) {
    Font* font = system_font();
    ASSERT_NE(font, nullptr);
    EXPECT_GT(font->ascender(), 0);
    // Depths below the baseline are negative, which is why the line height is a difference and not
    // a sum.
    EXPECT_LT(font->descender(), 0);
    EXPECT_EQ(font->line_height(), font->ascender() - font->descender());
    // A capital stands on the baseline and below the top of the line.
    const Glyph& capital = font->glyph('H');
    EXPECT_GT(ink_count(capital), 0);
    EXPECT_LE(capital.top, font->ascender());
    // The ink starts `top` rows above the baseline and is `rows` high; when the two are equal, its
    // last row rests right on the baseline.
    EXPECT_EQ(capital.top, capital.rows);
}

TEST_F(TextImageTest, OpaqueTextIsFrontColourOnItsBoxAndNothingElse) {
    // Mixes a capital, a letter reaching below the baseline, a space, digits and a byte above 7F.
    // The hex escape stands last because a hex digit after it would be read as part of it.
    const std::string text = "Hg 12\xD7";
    // The second case starts left of and above the canvas, so the letters must be cut there
    // without shifting the ones that follow.
    struct Case {
        int x, y;
        Colour front, background;
    } cases[] = {
        {3, 2, 0x0000FF, 0xFFFFFF},
        {-4, -5, 0x123456, 0},
        {40, 10, -1, 0x7F00FF00},  // carried and negative colours, clipped at the right and bottom
    };
    for (const Case& c : cases) {
        begin_image(0, 60, 24, 0x00FF00);
        draw_set_colour(c.front);
        draw_set_text_background(c.background);
        draw_put_text(c.x, c.y, text);
        const Picture expected = text_picture(uniform(60, 24, 0x00FF00), c.x, c.y, text, c.front, c.background, true);
        const Picture actual = read_drawing(60, 24);
        EXPECT_EQ(actual, expected) << "at " << c.x << "," << c.y << ": " << differences(actual, expected);
    }
}

TEST_F(TextImageTest, TransparentTextLeavesEveryPixelButItsInkUntouched) {
    begin_image(0, 60, 24, 0x00FF00);
    draw_set_mode(draw_mode_transparent);
    draw_set_colour(0xFF0000);
    // A background is set on purpose: transparent text must ignore it, so no white may show up.
    // The expected picture is built without a box, and the background given to it goes unused.
    draw_set_text_background(0xFFFFFF);
    draw_put_text(2, 3, "Wq\x80");
    const Picture expected = text_picture(uniform(60, 24, 0x00FF00), 2, 3, "Wq\x80", 0xFF0000, 0, false);
    const Picture actual = read_drawing(60, 24);
    EXPECT_EQ(actual, expected) << differences(actual, expected);
    // Invert mode changes shapes and images, not letters.
    begin_image(0, 60, 24, 0x00FF00);
    draw_set_mode(draw_mode_transparent | draw_mode_invert);
    draw_set_colour(0xFF0000);
    draw_put_text(2, 3, "Wq\x80");
    // Compared with the picture from before the mode changed, so any effect of inversion on the
    // letters would show.
    EXPECT_EQ(read_drawing(60, 24), expected);
}

TEST_F(TextImageTest, TheColouredFormsKeepTheDrawingsOwnColours) {
    const std::string text = "Ab";
    begin_image(0, 40, 20, 0x808080);
    draw_set_colour(0x0000FF);
    draw_set_text_background(0xFFFF00);
    // Colours given with the call hold for that call alone; the two set above must survive it.
    draw_put_text(1, 1, text, 0x00FF00, 0);
    Picture expected = text_picture(uniform(40, 20, 0x808080), 1, 1, text, 0x00FF00, 0, true);
    EXPECT_EQ(read_drawing(40, 20), expected);
    // The form with a front colour only uses the drawing's background.
    draw_put_text(1, 1, text, 0xFF00FF);
    // Built on the previous expectation because the canvas is not cleared between the texts, and
    // ink reaching outside the box would stay.
    expected = text_picture(expected, 1, 1, text, 0xFF00FF, 0xFFFF00, true);
    EXPECT_EQ(read_drawing(40, 20), expected);
    // And the plain form shows both own colours still in place.
    draw_put_text(1, 1, text);
    expected = text_picture(expected, 1, 1, text, 0x0000FF, 0xFFFF00, true);
    const Picture actual = read_drawing(40, 20);
    EXPECT_EQ(actual, expected) << differences(actual, expected);
}

TEST_F(TextImageTest, ANewDrawingWritesBlackOnOpaqueWhite) {
    begin_image(0, 30, 20, 0x00FF00);
    // Closing and reopening the same canvas gives a drawing with its starting colours while the
    // pixels stay, so the green fill is still expected around the text.
    draw_end();
    draw_begin(image_get_canvas(0));
    draw_put_text(0, 0, "x");
    EXPECT_EQ(read_drawing(30, 20), text_picture(uniform(30, 20, 0x00FF00), 0, 0, "x", 0, 0xFFFFFF, true));
}

TEST_F(TextImageTest, TheMeasureIsTheSumOfTheAdvances) {
    begin_image(0, 8, 8, 0);
    EXPECT_EQ(draw_measure_text(""), 0);
    EXPECT_GT(draw_measure_text("a"), 0);
    // Pairs such as "AV" and "To" are ones that kerning usually pulls together. Equality with the
    // two single letters shows that each byte simply adds its own advance.
    for (const std::string pair : {"ab", "AV", "To", "11", "\xD7?"}) {
        EXPECT_EQ(draw_measure_text(pair), draw_measure_text(pair.substr(0, 1)) + draw_measure_text(pair.substr(1)))
            << pair;
    }
    EXPECT_EQ(draw_measure_text("= 156"), draw_measure_text("= ") + draw_measure_text("156"));
    draw_end();
    // With no drawing open the measure is 0, even for text that has a width.
    EXPECT_EQ(draw_measure_text("ab"), 0);
}

TEST_F(TextImageTest, AnOpaqueBoxIsAsWideAsTheMeasure) {
    begin_image(0, 80, 30, 0x00FF00);
    // Front and background are both white, so ink and box cannot be told apart and every pixel of
    // the box has one expected value.
    draw_set_colour(0xFFFFFF);
    draw_set_text_background(0xFFFFFF);
    draw_put_text(5, 5, "12 \xD7 13");
    const int width = draw_measure_text("12 \xD7 13");
    const int height = system_font()->line_height();
    const Picture actual = read_drawing(80, 30);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 80; ++x) {
            // The right and bottom edges are exclusive: a measure of 50 would cover columns 5 to
            // 54.
            const bool in_box = x >= 5 && x < 5 + width && y >= 5 && y < 5 + height;
            if (in_box) {
                EXPECT_EQ(actual.pixels[y * 80 + x], 0xFFFFFF) << x << "," << y;
            }
        }
    // These are (5, 4) and (4, 5), the pixels right above and right beside the box's first corner;
    // they must keep the fill.
    EXPECT_EQ(actual.pixels[4 * 80 + 5], 0x00FF00);
    EXPECT_EQ(actual.pixels[5 * 80 + 4], 0x00FF00);
}

TEST_F(TextImageTest, BytesAreReadAsWindows1252) {
    // Windows-1252 differs from Latin-1 between 80 and 9F. Bytes there without a character, such
    // as 81 and 9D, keep their own value, as do those from A0 up.
    struct Case {
        unsigned char byte;
        std::uint32_t code_point;
    } cases[] = {{'A', 'A'},       {0x7F, 0x7F},      {0x80, 0x20AC}, {0x81, 0x81},   {0x8A, 0x0160},
                 {0x92, 0x2019},   {0x99, 0x2122},    {0x9D, 0x9D},   {0x9F, 0x0178}, {0xA0, 0xA0},
                 {0xD7, 0xD7},     {0xE9, 0xE9},      {0xFF, 0xFF}};
    for (const Case& c : cases) EXPECT_EQ(code_point_of_byte(c.byte), c.code_point) << int(c.byte);

    Font& font = *system_font();
    // The multiplication sign and the euro are drawn from their own glyphs.
    EXPECT_TRUE(same_ink(font.glyph(0xD7), font.glyph_of_code_point(0x00D7)));
    EXPECT_TRUE(same_ink(font.glyph(0x80), font.glyph_of_code_point(0x20AC)));
    EXPECT_FALSE(same_ink(font.glyph(0xD7), font.glyph('?')));
    // U+FFFF is a noncharacter in Unicode, so asking for it brings up the shape used when the font
    // has no glyph.
    EXPECT_FALSE(same_ink(font.glyph(0xD7), font.glyph_of_code_point(0xFFFF)));  // not the missing-glyph box
    EXPECT_FALSE(same_ink(font.glyph(0x80), font.glyph_of_code_point(0xFFFF)));
    EXPECT_GT(ink_count(font.glyph(0xD7)), 0);
}

namespace {
// A 4 x 3 picture of twelve different colours, as image 1 of the given depth.
Colour pattern(int x, int y) { return draw_rgb(10 + 40 * x, 20 + 70 * y, 5 * x * y + 1); }

// Ends its own drawing before it returns, so tests make the pattern first and open the destination
// afterwards.
Handle make_pattern(int depth) {
    image_create(1, 4, 3, depth);
    draw_begin(image_get_canvas(1));
    // Red tells the column and green the row, so a misplaced pixel is recognisable. The largest
    // values, at (3, 2), are 130, 160 and 31, which all fit in a byte.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) draw_set_pixel(x, y, pattern(x, y));
    draw_end();
    return image_get_handle(1);
}

// The destination as a stretch of the pattern to width x height at (x, y) should leave it.
Picture stretched(Picture picture, int x, int y, int width, int height) {
    for (int dy = 0; dy < height; ++dy)
        for (int dx = 0; dx < width; ++dx) {
            const int px = x + dx, py = y + dy;
            // Only the destination is clipped. The source position still counts from the unclipped
            // corner, so an image partly off the left edge shows its right part and is not
            // squeezed.
            if (px < 0 || py < 0 || px >= picture.width || py >= picture.height) continue;
            // Integer division rounds down to the source pixel: a width of 7 takes columns 0, 0,
            // 1, 1, 2, 2, 3. With width 4 and height 3 the mapping is one to one, so plain copies
            // use this helper too.
            picture.at(px, py) = pattern(dx * 4 / width, dy * 3 / height);
        }
    return picture;
}
}  // namespace

TEST_F(TextImageTest, ANewImageOfTheDefaultDepthHoldsFF000000AndDrawingKeepsTheFourthByte) {
    struct Case {
        int depth;
        std::vector<std::uint8_t> pixel;  // the bytes of every new pixel, from blue
    } cases[] = {
        {image_default_depth, {0, 0, 0, 0xFF}},  // 32 bits, the context variant's default
        {32, {0, 0, 0, 0}},
        {24, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        image_create(7, 3, 2, c.depth);
        // Looks at the stored bytes directly, because a Colour from draw_get_pixel does not show
        // the fourth one.
        const PixelBuffer& picture = *image_picture(7);
        // Fatal, because the loop below reads that many bytes from every pixel and would run past
        // it if the pixel were smaller.
        ASSERT_EQ(static_cast<std::size_t>(picture.bytes_per_pixel), c.pixel.size()) << c.depth;
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                EXPECT_EQ(std::vector<std::uint8_t>(picture.at(x, y), picture.at(x, y) + c.pixel.size()), c.pixel)
                    << "depth " << c.depth << " at " << x << "," << y;
    }
    image_create(7, 3, 2);
    draw_begin(image_get_canvas(7));
    draw_set_pixel(1, 1, draw_rgb(4, 5, 6));
    EXPECT_EQ(draw_get_pixel(1, 1), draw_rgb(4, 5, 6));
    EXPECT_EQ(draw_get_pixel(0, 0), 0);  // black
    draw_end();
    // Red 4, green 5, blue 6 are stored from blue up as 6, 5, 4, and the FF put there at creation
    // must outlast the drawing.
    const std::uint8_t* drawn = image_picture(7)->at(1, 1);
    EXPECT_EQ(std::vector<std::uint8_t>(drawn, drawn + 4), (std::vector<std::uint8_t>{6, 5, 4, 0xFF}));
}

TEST_F(TextImageTest, ImagesAreCopiedAtTheirOwnSizeClipped) {
    // At (8, 6) only two columns and two rows fit on the 10 x 8 canvas. At x 10 and x -4 the image
    // lies just outside and must leave no mark. The later cases copy between 24 and 32 bits, where
    // pixels differ in size.
    struct Case {
        int source_depth, destination_depth, x, y;
    } cases[] = {
        {32, 32, 2, 3}, {32, 32, -2, -1}, {32, 32, 8, 6}, {32, 32, 10, 0}, {32, 32, -4, 0},
        {24, 32, 1, 1}, {32, 24, -1, 5}, {24, 24, 7, -2},
    };
    for (const Case& c : cases) {
        const Handle image = make_pattern(c.source_depth);
        begin_image(0, 10, 8, 0x555555, c.destination_depth);
        draw_put_image(image, c.x, c.y);
        const Picture actual = read_drawing(10, 8);
        const Picture expected = stretched(uniform(10, 8, 0x555555), c.x, c.y, 4, 3);
        EXPECT_EQ(actual, expected) << c.source_depth << " onto " << c.destination_depth << " at " << c.x << ","
                                    << c.y << ": " << differences(actual, expected);
    }
}

TEST_F(TextImageTest, ImagesAreStretchedToTheGivenSizeByNearestNeighbour) {
    // The cases cover doubling, the image's own size through the stretching form, shrinking,
    // uneven factors, clipping on both sides and a single pixel, which takes the image's first.
    struct Case {
        int x, y, width, height;
    } cases[] = {
        {0, 0, 8, 6}, {1, 2, 4, 3}, {0, 0, 2, 3}, {3, 1, 7, 2}, {-3, -2, 8, 6}, {6, 5, 9, 9}, {0, 0, 1, 1},
    };
    for (const Case& c : cases) {
        const Handle image = make_pattern(32);
        begin_image(0, 12, 9, 0x555555);
        draw_put_image(image, c.x, c.y, c.width, c.height);
        const Picture actual = read_drawing(12, 9);
        const Picture expected = stretched(uniform(12, 9, 0x555555), c.x, c.y, c.width, c.height);
        EXPECT_EQ(actual, expected) << c.width << "x" << c.height << " at " << c.x << "," << c.y << ": "
                                    << differences(actual, expected);
    }
    // A stretch to nothing draws nothing.
    const Handle image = make_pattern(32);
    begin_image(0, 12, 9, 0x555555);
    draw_put_image(image, 1, 1, 0, 3);
    // A negative height counts as nothing too; it does not mirror the image.
    draw_put_image(image, 1, 1, 3, -2);
    EXPECT_EQ(read_drawing(12, 9), uniform(12, 9, 0x555555));
}

TEST_F(TextImageTest, InvertModeCombinesImagesAsNotOfImageOrDestination) {
    const Handle image = make_pattern(32);
    for (const bool natural : {true, false}) {
        begin_image(0, 10, 8, 0x0F3C81);
        // Set after begin_image, so that the fill is laid normally. The second round also relies
        // on a new drawing starting without the invert mode left by the first.
        draw_set_mode(draw_mode_invert);
        if (natural) {
            draw_put_image(image, 1, 2);
        } else {
            // Twice the width at the same height, so that each source column appears twice and the
            // rows map one to one.
            draw_put_image(image, 1, 2, 8, 3);
        }
        Picture expected = uniform(10, 8, 0x0F3C81);
        const int width = natural ? 4 : 8;
        // At the first pixel the image has 0x01140A; combined with 0x0F3C81 that is 0x0F3C8B, and
        // its inverse is 0xF0C374. The mask drops the top byte, which inverting would otherwise
        // set.
        for (int dy = 0; dy < 3; ++dy)
            for (int dx = 0; dx < width; ++dx)
                expected.at(1 + dx, 2 + dy) = ~(pattern(dx * 4 / width, dy) | 0x0F3C81) & 0xFFFFFF;
        const Picture actual = read_drawing(10, 8);
        EXPECT_EQ(actual, expected) << (natural ? "natural" : "stretched") << ": " << differences(actual, expected);
    }
}

TEST_F(TextImageTest, AMissingImageOrNoDrawingDrawsNothing) {
    begin_image(0, 10, 8, 0x555555);
    // Neither 0 nor the large number is the handle of an image; both the plain and the stretching
    // form must pass over them.
    draw_put_image(0, 0, 0);
    draw_put_image(0x7FFFFFFF, 0, 0, 5, 5);
    EXPECT_EQ(read_drawing(10, 8), uniform(10, 8, 0x555555));
    // Without an open drawing nothing is written anywhere.
    const Handle image = make_pattern(32);
    draw_end();
    draw_put_image(image, 0, 0);
    draw_put_text(0, 0, "Hello");
    draw_flood_fill(0, 0, -1, 0xFF);
    // Opened again only to read the pixels. Reopening does not clear the canvas, so anything
    // written by the three calls would still be there.
    draw_begin(image_get_canvas(0));
    EXPECT_EQ(read_drawing(10, 8), uniform(10, 8, 0x555555));
}

TEST_F(TextImageTest, AnImageDrawnOntoItselfIsReadBeforeItIsWritten) {
    make_pattern(32);
    draw_begin(image_get_canvas(1));
    // Source and destination overlap, one column apart. A copy from left to right without a buffer
    // would read pixels it had just written and spread column 0 over the whole row.
    draw_put_image(image_get_handle(1), 1, 0);
    Picture expected = uniform(4, 3, 0);
    for (int y = 0; y < 3; ++y) {
        expected.at(0, y) = pattern(0, y);
        // The picture moves one column to the right, so its last column falls off and column 0
        // stays as it was.
        for (int x = 1; x < 4; ++x) expected.at(x, y) = pattern(x - 1, y);
    }
    EXPECT_EQ(read_drawing(4, 3), expected);
}

namespace {
// A picture from rows of characters: '.' black, '#' white, 'r' red, 'g' green.
Colour colour_of(char c) {
    // Red is the lowest byte of a Colour, so 'r' is 0x0000FF and 'b', for blue, is 0xFF0000. Any
    // character not listed gives black.
    switch (c) {
        case '#': return 0xFFFFFF;
        case 'r': return 0x0000FF;
        case 'g': return 0x00FF00;
        case 'b': return 0xFF0000;
        default: return 0;
    }
}

// The width comes from the first row, so there must be at least one row and the others must be as
// long. The drawing stays open for the fill that follows.
void draw_rows(const std::vector<std::string>& rows) {
    const int width = static_cast<int>(rows[0].size()), height = static_cast<int>(rows.size());
    image_create(0, width, height, 32);
    draw_begin(image_get_canvas(0));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) draw_set_pixel(x, y, colour_of(rows[y][x]));
}

// The expected counterpart of draw_rows: the same letters, but built without the drawing calls, so
// an error in those cannot hide in both pictures.
Picture picture_of(const std::vector<std::string>& rows) {
    Picture picture = uniform(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()), 0);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) picture.at(x, y) = colour_of(rows[y][x]);
    return picture;
}
}  // namespace

TEST_F(TextImageTest, FloodFillWithoutABorderFillsTheConnectedAreaOfTheColourFound) {
    // A closed ring, a diamond whose cells touch only at corners, and one red pixel on the bottom
    // edge, which a fill of the black area has to go around.
    const std::vector<std::string> before = {
        "..........",
        ".####.....",
        ".#..#..#..",
        ".#..#.#.#.",
        ".####..#..",
        "....r.....",
    };
    struct Case {
        int x, y;
        Colour colour;
        std::vector<std::string> after;
    } cases[] = {
        // Inside the ring; the corner-touching cell (7,3) of the diamond is another area.
        {2, 2, 0xFF0000, {"..........", ".####.....", ".#bb#..#..", ".#bb#.#.#.", ".####..#..", "....r....."}},
        {0, 0, 0x00FF00,
         {"gggggggggg", "g####ggggg", "g#..#gg#gg", "g#..#g#.#g", "g####gg#gg", "ggggrggggg"}},
        {7, 3, 0x00FF00, {"..........", ".####.....", ".#..#..#..", ".#..#.#g#.", ".####..#..", "....r....."}},
        {1, 1, 0x0000FF, {"..........", ".rrrr.....", ".r..r..#..", ".r..r.#.#.", ".rrrr..#..", "....r....."}},
        // The colour already there: nothing changes.
        {0, 0, 0, before},
    };
    // In the last case the old and new colours are the same. A fill that recognises finished
    // pixels only by their changed colour would not come to an end there.
    for (const Case& c : cases) {
        draw_rows(before);
        // A border of -1 stands for none: the area is made of pixels with the colour found at the
        // start. From (1, 1) that is the ring itself, so the black inside and outside stays.
        draw_flood_fill(c.x, c.y, -1, c.colour);
        const Picture actual = read_drawing(10, 6);
        EXPECT_EQ(actual, picture_of(c.after)) << "from " << c.x << "," << c.y << ": "
                                               << differences(actual, picture_of(c.after));
    }
}

TEST_F(TextImageTest, FloodFillUpToABorderFillsEveryOtherColourInside) {
    const std::vector<std::string> before = {
        "..........",
        ".######...",
        ".#.g.r#...",
        ".#bb..#.g.",
        ".######...",
        "..........",
    };
    // With a border given, colours inside no longer matter. From (2, 2) the green, red and blue
    // pixels in the frame all turn red, while the green one at (8, 3) is kept because the white
    // frame lies between.
    struct Case {
        int x, y;
        Colour border, colour;
        std::vector<std::string> after;
    } cases[] = {
        {2, 2, 0xFFFFFF, 0x0000FF,
         {"..........", ".######...", ".#rrrr#...", ".#rrrr#.g.", ".######...", ".........."}},
        // The fill colour equal to some pixels inside still ends.
        {3, 3, 0xFFFFFF, 0x00FF00,
         {"..........", ".######...", ".#gggg#...", ".#gggg#.g.", ".######...", ".........."}},
        {0, 0, 0xFFFFFF, 0xFF0000,
         {"bbbbbbbbbb", "b######bbb", "b#.g.r#bbb", "b#bb..#bbb", "b######bbb", "bbbbbbbbbb"}},
        // Starting on the border: nothing.
        {1, 1, 0xFFFFFF, 0x0000FF, before},
        // A border colour found nowhere: the whole canvas.
        {5, 5, 0x123456, 0x0000FF,
         {"rrrrrrrrrr", "rrrrrrrrrr", "rrrrrrrrrr", "rrrrrrrrrr", "rrrrrrrrrr", "rrrrrrrrrr"}},
    };
    for (const Case& c : cases) {
        draw_rows(before);
        // The border must be matched exactly: 0x123456 occurs nowhere, so even the white frame is
        // filled in the last case.
        draw_flood_fill(c.x, c.y, c.border, c.colour);
        const Picture actual = read_drawing(10, 6);
        EXPECT_EQ(actual, picture_of(c.after)) << "from " << c.x << "," << c.y << ": "
                                               << differences(actual, picture_of(c.after));
    }
}

TEST_F(TextImageTest, FloodFillOutsideTheCanvasDoesNothingAndALargeAreaIsFilled) {
    draw_rows({"..", ".."});
    // One point just beyond each of the four sides; 2 is already outside a canvas of two columns
    // and rows.
    for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {2, 0}, {0, 2}}) draw_flood_fill(x, y, -1, 0xFFFFFF);
    EXPECT_EQ(read_drawing(2, 2), uniform(2, 2, 0));
    // A whole window's client area, as a background is laid.
    begin_image(0, 640, 480, 0xC0C0C0);
    // This joins 307200 pixels in one area. A fill that called itself for each pixel could run out
    // of stack here.
    draw_flood_fill(0, 0, -1, 0xFFFFFF);
    EXPECT_EQ(read_drawing(640, 480), uniform(640, 480, 0xFFFFFF));
}

namespace {
// The answers of the requesters logged so far, in order.
std::vector<std::string> logged_colour_answers() {
    // The file is read from the start on each call while the program is still running, so an entry
    // must have reached it by the time the requester returns.
    std::ifstream log(scratch_folder() / "log.jsonl");
    std::vector<std::string> answers;
    for (std::string line; std::getline(log, line);) {
        tinydesk_test::LogEntry entry;
        std::string error;
        EXPECT_TRUE(tinydesk_test::parse_log_line(line, entry, error)) << error << ": " << line;
        // The log holds other events as well; lines that are no requester are parsed, so a
        // malformed one fails the test, and then passed over.
        if (entry.event != "requester") continue;
        EXPECT_EQ(entry.text("kind"), "colour");
        answers.push_back(entry.text("answer"));
    }
    return answers;
}
}  // namespace

TEST_F(TextImageTest, TheColourRequesterAnswersFromTheScriptInOrderThenCancels) {
    // Counted first, so that only the entries added by this test are compared.
    const std::size_t earlier = logged_colour_answers().size();
    EXPECT_EQ(requester_colour(), 0x123456);
    // A cancelled requester gives -1, which keeps it apart from 0 below, a real answer meaning
    // black.
    EXPECT_EQ(requester_colour(), -1);
    EXPECT_EQ(requester_colour(), 0);
    EXPECT_EQ(requester_colour(), -1);  // none left: cancelled, as headless nothing can be asked

    const std::vector<std::string> answers = logged_colour_answers();
    // Fatal, because the iterator arithmetic below needs at least `earlier` entries.
    ASSERT_EQ(answers.size(), earlier + 4);
    // The log holds the answers as decimal text: 0x123456 is 1193046. A scripted cancel and an
    // empty queue are both logged as -1.
    EXPECT_EQ(std::vector<std::string>(answers.begin() + earlier, answers.end()),
              (std::vector<std::string>{"1193046", "-1", "0", "-1"}));
}
