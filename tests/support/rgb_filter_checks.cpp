/*
 * Builds the inputs of the filter tests, as bitmap files and script lines, and checks the pictures
 * that come back from a run. expect_filtered and expect_no_picture both take the top-left 600 x
 * 400 of the final capture from picture_on_view and hand it to expect_same_picture beside a
 * picture worked out here. expect_window_and_controls instead probes single pixels of the whole
 * capture.
 */
#include "rgb_filter_checks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <vector>

#include "checks.h"

namespace tinydesk_test {

namespace {
// Low byte first, as bitmap files need, with bits above the sixteenth dropped. put32 builds on
// this and sends the low half first.
void put16(std::vector<std::uint8_t>& out, unsigned value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}
void put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

constexpr Colour face = 0xF0F0F0;  // the window's colour, a grey
}  // namespace

void write_bmp(const std::filesystem::path& path, const Picture& picture, int bits) {
    const int bytes = bits / 8;
    // Bitmap rows are padded to a multiple of 4 bytes: 5 pixels of 24 bits take 15, and (15 + 3) /
    // 4 * 4 = 16.
    const int row = (picture.width * bytes + 3) / 4 * 4;
    const std::uint32_t size = static_cast<std::uint32_t>(row) * picture.height;
    std::vector<std::uint8_t> file = {'B', 'M'};
    // The pixels start at byte 54, after a 14-byte file header and a 40-byte information header,
    // and the file size counts both.
    put32(file, 54 + size);
    put32(file, 0);
    put32(file, 54);
    put32(file, 40);
    put32(file, static_cast<std::uint32_t>(picture.width));
    put32(file, static_cast<std::uint32_t>(picture.height));
    put16(file, 1);
    put16(file, static_cast<unsigned>(bits));
    // The last six header fields: the second is the size of the pixel data, the others are 0,
    // which for the first means uncompressed.
    for (int i = 0; i < 6; ++i) put32(file, i == 1 ? size : 0);
    // The header's positive height means that the bottom row comes first.
    for (int y = picture.height - 1; y >= 0; --y) {
        const std::size_t start = file.size();
        for (int x = 0; x < picture.width; ++x) {
            const Colour colour = picture.at(x, y);
            // Bitmap pixels are stored blue, green, red, the reverse of the picture's own bytes.
            file.push_back(static_cast<std::uint8_t>(colour >> 16));
            file.push_back(static_cast<std::uint8_t>(colour >> 8));
            file.push_back(static_cast<std::uint8_t>(colour));
            if (bytes == 4) file.push_back(0x80);
        }
        file.resize(start + static_cast<std::size_t>(row), 0);
    }
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()),
                                                static_cast<std::streamsize>(file.size()));
}

// The masks make a channel wrap at 256 instead of spilling into the next. Pixel (200, 100) gets
// red 200, green 100 and blue 300 & 255 = 44, so 0x2C64C8. Red needs 256 columns and green 256
// rows to run through all their values.
Picture channel_sweep(int width, int height) {
    Picture picture = make_picture(width, height, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) picture.set(x, y, (x & 255) | (y & 255) << 8 | ((x + y) & 255) << 16);
    return picture;
}

std::string load_at(int event, const std::string& answer) {
    const std::string at = "at event " + std::to_string(event);
    return at + " answer file " + answer + "\n" + at + " gadget " + std::to_string(load_button) + " state 0\n";
}

// The levels come in the order of the slider numbers, blue, green, red, which is the reverse of a
// Colour's bytes from the lowest up.
std::string levels_at(int event, int blue, int green, int red) {
    const std::string at = "at event " + std::to_string(event) + " gadget ";
    return at + std::to_string(blue_slider) + " state " + std::to_string(blue) + "\n" + at +
           std::to_string(green_slider) + " state " + std::to_string(green) + "\n" + at + std::to_string(red_slider) +
           " state " + std::to_string(red) + "\n";
}

Picture picture_on_view(const RunResult& run) {
    const Picture last = read_png(run.final_capture());
    Picture area = make_picture(600, 400, 0);
    // Checked first, since at would otherwise record a failure for every pixel beyond the capture.
    // The caller then gets an all-black area.
    if (last.width < 600 || last.height < 400) {
        ADD_FAILURE() << "the last picture is " << last.width << " x " << last.height << "\n" << run.describe();
        return area;
    }
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 600; ++x) area.set(x, y, last.at(x, y));
    return area;
}

void expect_filtered(const RunResult& run, const Picture& original, int blue, int green, int red,
                     const std::string& what) {
    Picture expected = make_picture(original.width, original.height, 0);
    const int levels[3] = {red, green, blue};  // in the Colour's order, red lowest
    for (int y = 0; y < original.height; ++y) {
        for (int x = 0; x < original.width; ++x) {
            Colour colour = 0;
            for (int c = 0; c < 3; ++c) {
                const int old = original.at(x, y) >> (8 * c) & 255;
                // Adding half the divisor rounds to the nearest integer without floating point.
                // For old 100 and level 130, (26000 + 255) / 510 gives 51, where plain 13000 / 255
                // would truncate to 50. Level 255 leaves the channel as it was.
                colour |= (old * levels[c] * 2 + 255) / 510 << (8 * c);
            }
            expected.set(x, y, colour);
        }
    }
    expect_same_picture(run, picture_on_view(run), expected, what);
}

void expect_no_picture(const RunResult& run, const std::string& what) {
    expect_same_picture(run, picture_on_view(run), make_picture(600, 400, face), what);
}

void expect_window_and_controls(const RunResult& run, const std::string& title) {
    expect_window(run, 800, 400, "0x00C80001", title);
    const Picture last = read_png(run.final_capture());
    // A wrong width leaves this function here, before the probes below can add a failure each.
    ASSERT_EQ(last.width, 800) << run.describe();
    // In 0x00BBGGRR order, so the thumb has blue 0xD9, green 0x7A and no red.
    constexpr Colour thumb = 0xD97A00, track = 0xEAEAE7, button_border = 0xADADAD, button_face = 0xE1E1E1;
    for (const int x : {660, 690, 720}) {
        // The thumb, 11 rows at the bottom of the 255, across the bar but its edge columns.
        for (int y = 95; y < 95 + 255; ++y) {
            // The thumb's first row is 95 + 255 - 11 = 339. Comparing two truth values catches
            // thumb colour above that row as well as a gap below it.
            const bool on_thumb = y >= 339;
            EXPECT_EQ(last.at(x + 10, y) == thumb, on_thumb) << "slider at x " << x << ", row " << y;
        }
        // The thumb fills columns x + 1 to x + 18 of the 20. Rows 94 and 350, probed last, lie
        // just outside the slider.
        EXPECT_EQ(last.at(x, 344), face) << x;
        EXPECT_EQ(last.at(x + 1, 344), thumb) << x;
        EXPECT_EQ(last.at(x + 18, 344), thumb) << x;
        EXPECT_EQ(last.at(x + 19, 344), face) << x;
        EXPECT_EQ(last.at(x + 10, 200), track) << x;
        EXPECT_EQ(last.at(x + 10, 94), face) << x;
        EXPECT_EQ(last.at(x + 10, 350), face) << x;
    }
    // Rows 40 and 59 are the first and last of the button's 20; columns 649 and 750 below lie just
    // outside its 100.
    for (int x = 650; x < 750; ++x) {
        EXPECT_EQ(last.at(x, 40), button_border) << x;
        EXPECT_EQ(last.at(x, 59), button_border) << x;
    }
    EXPECT_EQ(last.at(649, 45), face);
    EXPECT_EQ(last.at(750, 45), face);
    EXPECT_EQ(last.at(651, 41), button_face);
}

}  // namespace tinydesk_test
