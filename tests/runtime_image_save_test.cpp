// Images saved as PNG files: 8-bit RGBA, every alpha 255, upright, no row
// filters, zlib at level 9; an old file or link of the name replaced whole;
// nothing written without the encoder, for a missing image or into a folder
// that cannot be written.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tinydesk/tinydesk.h"

using namespace tinydesk;
namespace fs = std::filesystem;

const ProgramDescription tinydesk::program_description{"runtime_image_save_test", "tests", DrawingVariant::context};

namespace {
fs::path folder() {
    static const fs::path made = [] {
        fs::path path = fs::temp_directory_path() / ("tinydesk-image-save-" + std::to_string(getpid()));
        fs::create_directories(path);
        return path;
    }();
    return made;
}

std::vector<std::uint8_t> bytes_of(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::uint32_t big_endian(const std::uint8_t* at) {
    return std::uint32_t(at[0]) << 24 | std::uint32_t(at[1]) << 16 | std::uint32_t(at[2]) << 8 | at[3];
}

struct PngFile {
    int width = 0, height = 0, bit_depth = 0, colour_type = -1;
    std::vector<std::uint8_t> idat;  // the compressed rows, chunks joined
};

// The header and the image data of a PNG file, read chunk by chunk.
PngFile chunks_of(const std::vector<std::uint8_t>& file) {
    PngFile png;
    for (std::size_t at = 8; at + 12 <= file.size();) {
        const std::uint32_t length = big_endian(&file[at]);
        const std::string type(file.begin() + at + 4, file.begin() + at + 8);
        const std::uint8_t* data = &file[at + 8];
        if (type == "IHDR") {
            png.width = int(big_endian(data));
            png.height = int(big_endian(data + 4));
            png.bit_depth = data[8];
            png.colour_type = data[9];
        }
        if (type == "IDAT") png.idat.insert(png.idat.end(), data, data + length);
        at += 12 + length;
    }
    return png;
}

// The picture as libpng reads it, red, green, blue and alpha a pixel.
std::vector<std::uint8_t> rgba_of(const fs::path& path, int& width, int& height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
    image.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return {};
    width = int(image.width);
    height = int(image.height);
    return pixels;
}

class ImageSaveTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        setenv("TINYDESK_BACKEND", "headless", 1);
        ProgramStart();
    }
    static void TearDownTestSuite() { fs::remove_all(folder()); }
    // A 40 x 30 image: black, a red pixel at (1, 2), a blue-green one at (39, 29).
    static void make_image(int number) {
        image_create(number, 40, 30);
        draw_begin(image_get_canvas(number));
        draw_set_pixel(1, 2, 0x0000FF);
        draw_set_pixel(39, 29, 0x804000);
        draw_end();
    }
};
}  // namespace

TEST_F(ImageSaveTest, WithoutTheEncoderNothingIsWritten) {
    make_image(1);
    const fs::path path = folder() / "none.png";
    EXPECT_EQ(image_save(1, path.string(), image_format_png), 0);
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(ImageSaveTest, APngOfEightBitRgbaUprightOpaqueUnfilteredAtLevelNine) {
    image_register_png_encoder();
    make_image(1);
    const fs::path path = folder() / "picture.png";
    ASSERT_NE(image_save(1, path.string(), image_format_png), 0);

    const PngFile png = chunks_of(bytes_of(path));
    EXPECT_EQ(png.width, 40);
    EXPECT_EQ(png.height, 30);
    EXPECT_EQ(png.bit_depth, 8);
    EXPECT_EQ(png.colour_type, PNG_COLOR_TYPE_RGB_ALPHA);
    // zlib's header says how hard it compressed: deflate, and FLEVEL 3 (levels 7 to 9).
    ASSERT_GE(png.idat.size(), 2u);
    EXPECT_EQ(png.idat[0] & 0x0F, 8);
    EXPECT_EQ(png.idat[1] >> 6, 3);
    // Every row starts with filter type 0, none.
    std::vector<std::uint8_t> rows(30 * (1 + 40 * 4));
    uLongf size = rows.size();
    ASSERT_EQ(uncompress(rows.data(), &size, png.idat.data(), png.idat.size()), Z_OK);
    ASSERT_EQ(size, rows.size());
    for (int y = 0; y < 30; ++y) EXPECT_EQ(rows[std::size_t(y) * (1 + 160)], 0) << "row " << y;

    int width = 0, height = 0;
    const std::vector<std::uint8_t> rgba = rgba_of(path, width, height);
    ASSERT_EQ(rgba.size(), 40u * 30 * 4);
    auto pixel = [&](int x, int y) { return &rgba[(std::size_t(y) * 40 + x) * 4]; };
    EXPECT_EQ(pixel(1, 2)[0], 0xFF);  // red at the top, left
    EXPECT_EQ(pixel(1, 2)[1], 0);
    EXPECT_EQ(pixel(39, 29)[1], 0x40);
    EXPECT_EQ(pixel(39, 29)[2], 0x80);
    EXPECT_EQ(pixel(0, 0)[0] | pixel(0, 0)[1] | pixel(0, 0)[2], 0);
    for (std::size_t i = 3; i < rgba.size(); i += 4) ASSERT_EQ(rgba[i], 0xFF) << "alpha of pixel " << i / 4;
}

TEST_F(ImageSaveTest, AnOldFileOrALinkOfTheNameIsReplacedWhole) {
    image_register_png_encoder();
    make_image(1);
    const fs::path path = folder() / "GJ";
    std::ofstream(path) << std::string(100000, 'x');
    ASSERT_NE(image_save(1, path.string(), image_format_png), 0);
    int width = 0, height = 0;
    EXPECT_FALSE(rgba_of(path, width, height).empty());
    EXPECT_EQ(width, 40);
    EXPECT_LT(fs::file_size(path), 100000u);

    // A link by that name is replaced, never written through.
    const fs::path target = folder() / "elsewhere.txt";
    std::ofstream(target) << "keep";
    const fs::path link = folder() / "linked";
    fs::create_symlink(target, link);
    ASSERT_NE(image_save(1, link.string(), image_format_png), 0);
    EXPECT_FALSE(fs::is_symlink(link));
    EXPECT_EQ(bytes_of(target).size(), 4u);
}

TEST_F(ImageSaveTest, AMissingImageAFolderThatCannotBeWrittenOrAnotherFormatWriteNothing) {
    image_register_png_encoder();
    EXPECT_EQ(image_save(77, (folder() / "missing.png").string(), image_format_png), 0);
    EXPECT_FALSE(fs::exists(folder() / "missing.png"));
    make_image(1);
    EXPECT_EQ(image_save(1, (folder() / "other").string(), 0x504D42), 0);
    EXPECT_FALSE(fs::exists(folder() / "other"));
    EXPECT_EQ(image_save(1, (folder() / "no-such-folder" / "GJ").string(), image_format_png), 0);
    // A folder by the name cannot be replaced by a file.
    fs::create_directories(folder() / "a-folder");
    EXPECT_EQ(image_save(1, (folder() / "a-folder").string(), image_format_png), 0);
    EXPECT_TRUE(fs::is_directory(folder() / "a-folder"));
    if (geteuid() != 0) {
        const fs::path locked = folder() / "locked";
        fs::create_directories(locked);
        fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_EQ(image_save(1, (locked / "GJ").string(), image_format_png), 0);
        EXPECT_FALSE(fs::exists(locked / "GJ"));
        fs::permissions(locked, fs::perms::owner_all);
    }
    // No half-written file is left beside the names.
    for (const auto& entry : fs::directory_iterator(folder())) {
        const std::string name = entry.path().filename().string();
        EXPECT_NE(name.rfind("a-folder.", 0), 0u) << name;
        EXPECT_NE(name.rfind("other.", 0), 0u) << name;
    }
}
