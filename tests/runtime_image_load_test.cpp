// The image loaders on the shared test images: every good bitmap, JPEG and
// icon pixel for pixel against the picture a widely used decoder makes of it,
// every damaged one refused or read inside its bounds; then copies, stretches
// in both modes and GetObjectA's record.
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "image_decode.h"
#include "scratch.h"
#include "tinydesk/tinydesk.h"

using namespace tinydesk;

const ProgramDescription tinydesk::program_description{"runtime_image_load_test", "tests", DrawingVariant::context};

namespace {
namespace fs = std::filesystem;

const fs::path images = TINYDESK_SHARED_DIR "/data/images";

// A picture as red, green, blue and alpha bytes, row after row.
struct Rgba {
    int width = 0, height = 0;
    std::vector<std::uint8_t> bytes;
};

Rgba read_expected(const fs::path& path) {
    Rgba picture;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        ADD_FAILURE() << "cannot read " << path << ": " << image.message;
        return picture;
    }
    image.format = PNG_FORMAT_RGBA;
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    picture.bytes.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, picture.bytes.data(), 0, nullptr)) ADD_FAILURE() << image.message;
    return picture;
}

// The loaded image as GetObjectA describes it, read through its pixel address.
Rgba read_image(Handle handle, int& bits_per_pixel) {
    Rgba picture;
    win32::BITMAP record{};
    if (win32::GetObjectA(handle, sizeof record, &record) != static_cast<int>(sizeof record)) {
        ADD_FAILURE() << "GetObjectA knows no image " << handle;
        return picture;
    }
    bits_per_pixel = record.bmBitsPixel;
    picture.width = record.bmWidth;
    picture.height = record.bmHeight;
    const int size = record.bmBitsPixel / 8;
    for (int y = 0; y < record.bmHeight; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(record.bmBits) + static_cast<std::size_t>(y) * record.bmWidthBytes;
        for (int x = 0; x < record.bmWidth; ++x) {
            const std::uint8_t* pixel = row + x * size;
            picture.bytes.insert(picture.bytes.end(), {pixel[2], pixel[1], pixel[0], size == 4 ? pixel[3] : std::uint8_t{255}});
        }
    }
    return picture;
}

// Compares red, green and blue, and alpha where `alpha` says so.
void expect_same(const Rgba& actual, const Rgba& expected, bool alpha, const std::string& what) {
    ASSERT_EQ(actual.width, expected.width) << what;
    ASSERT_EQ(actual.height, expected.height) << what;
    int differences = 0;
    for (std::size_t at = 0; at < expected.bytes.size(); ++at) {
        if (at % 4 == 3 && !alpha) continue;
        if (actual.bytes[at] != expected.bytes[at] && ++differences <= 5) {
            const auto pixel = static_cast<int>(at / 4);
            ADD_FAILURE() << what << ": pixel (" << pixel % expected.width << ", " << pixel / expected.width
                          << ") byte " << at % 4 << " is " << int{actual.bytes[at]} << ", expected "
                          << int{expected.bytes[at]};
        }
    }
    EXPECT_EQ(differences, 0) << what;
}

struct Good {
    const char* file;
    int bits;  // of the loaded image
};

void expect_loads_as_expected(const Good& good, bool alpha) {
    const fs::path path = images / good.file;
    fs::path expected = path;
    expected.replace_extension(".expected.png");
    const Handle handle = image_load(0, path.string());
    ASSERT_NE(handle, 0u) << good.file << " was refused";
    int bits = 0;
    const Rgba loaded = read_image(handle, bits);
    EXPECT_EQ(bits, good.bits) << good.file;
    expect_same(loaded, read_expected(expected), alpha, good.file);
}

TEST(ImageLoad, EveryGoodBitmapGivesItsExpectedPicture) {
    const Good cases[] = {
        {"bmp/good/pal1.bmp", 24},          {"bmp/good/pal1bg.bmp", 24},       {"bmp/good/pal1wb.bmp", 24},
        {"bmp/good/pal4.bmp", 24},          {"bmp/good/pal4gs.bmp", 24},
        {"bmp/good/pal8-0.bmp", 24},        {"bmp/good/pal8.bmp", 24},         {"bmp/good/pal8gs.bmp", 24},
        {"bmp/good/pal8nonsquare.bmp", 24}, {"bmp/good/pal8os2.bmp", 24},      {"bmp/good/pal8rle.bmp", 24},
        {"bmp/good/pal8topdown.bmp", 24},   {"bmp/good/pal8v4.bmp", 24},       {"bmp/good/pal8v5.bmp", 24},
        {"bmp/good/pal8w124.bmp", 24},      {"bmp/good/pal8w125.bmp", 24},     {"bmp/good/pal8w126.bmp", 24},
        {"bmp/good/rgb16-565.bmp", 24},     {"bmp/good/rgb16-565pal.bmp", 24}, {"bmp/good/rgb16.bmp", 24},
        {"bmp/good/rgb16bfdef.bmp", 24},    {"bmp/good/rgb24.bmp", 24},        {"bmp/good/rgb24pal.bmp", 24},
        {"bmp/good/rgb32.bmp", 32},         {"bmp/good/rgb32bfdef.bmp", 32},
    };
    for (const Good& good : cases) expect_loads_as_expected(good, false);
}

TEST(ImageLoad, RunLengthCodedFourBitsGiveThePictureOfThePlainFile) {
    // pal4rle.bmp holds pal4.bmp's picture. Its expected picture is not used:
    // that decoder shows only the first of each two pixels of an absolute
    // stretch and leaves the second black (5051 pixels differ from pal4's).
    const Handle handle = image_load(0, (images / "bmp/good/pal4rle.bmp").string());
    ASSERT_NE(handle, 0u);
    int bits = 0;
    expect_same(read_image(handle, bits), read_expected(images / "bmp/good/pal4.expected.png"), false, "pal4rle");
}

TEST(ImageLoad, ThirtyTwoBitsInUnusualBitFieldsGiveTheSamePicture) {
    // rgb32bf.bmp holds rgb32.bmp's picture with its channels in other bits.
    const Handle handle = image_load(0, (images / "bmp/good/rgb32bf.bmp").string());
    ASSERT_NE(handle, 0u);
    int bits = 0;
    expect_same(read_image(handle, bits), read_expected(images / "bmp/good/rgb32.expected.png"), false, "rgb32bf");
    EXPECT_EQ(bits, 32);
}

TEST(ImageLoad, IconsGiveTheirLargestEntryWithAlpha) {
    for (const Good& good : {Good{"ico/bmp-entries.ico", 32}, Good{"ico/png-entries.ico", 32}})
        expect_loads_as_expected(good, true);
}

TEST(ImageLoad, JpegFilesNeedTheDecoderThenGiveLibjpegsPicture) {
    const std::string original = (images / "jpeg/good/testorig.jpg").string();
    EXPECT_EQ(image_load(0, original), 0u) << "a JPEG loaded before its decoder was registered";
    image_register_jpeg_decoder();
    for (const char* file : {"jpeg/good/testorig.jpg", "jpeg/good/testimgint.jpg", "jpeg/good/testimgari.jpg"})
        expect_loads_as_expected({file, 24}, false);
    EXPECT_EQ(image_load(0, (images / "jpeg/good/monkey12.jpg").string()), 0u) << "12-bit samples";
}

// A damaged file is refused, or read into a picture of the size its header
// gives; ASan and UBSan builds check that nothing outside was touched.
struct Damaged {
    const char* file;
    bool refused;
};

TEST(ImageLoad, DamagedFilesAreRefusedOrReadSafely) {
    image_register_jpeg_decoder();
    const Damaged cases[] = {
        {"bmp/damaged/badbitcount.bmp", true},    {"bmp/damaged/badbitssize.bmp", false},
        {"bmp/damaged/baddens1.bmp", false},      {"bmp/damaged/baddens2.bmp", false},
        {"bmp/damaged/badfilesize.bmp", false},   {"bmp/damaged/badheadersize.bmp", true},
        {"bmp/damaged/badpalettesize.bmp", true}, {"bmp/damaged/badplanes.bmp", true},
        {"bmp/damaged/badrle.bmp", false},        {"bmp/damaged/badrle4.bmp", false},
        {"bmp/damaged/badrle4bis.bmp", false},    {"bmp/damaged/badrle4ter.bmp", false},
        {"bmp/damaged/badrlebis.bmp", false},     {"bmp/damaged/badrleter.bmp", false},
        {"bmp/damaged/badwidth.bmp", true},       {"bmp/damaged/pal8badindex.bmp", false},
        {"bmp/damaged/reallybig.bmp", true},      {"bmp/damaged/rgb16-880.bmp", false},
        {"bmp/damaged/rletopdown.bmp", true},     {"bmp/damaged/shortfile.bmp", true},
        {"ico/bad-count.ico", true},              {"ico/bad-entry-offset.ico", true},
        {"ico/bad-entry-size.ico", true},         {"ico/bad-truncated.ico", true},
        {"jpeg/damaged/not-a-jpeg.jpg", true},    {"jpeg/damaged/truncated-0.jpg", true},
        {"jpeg/damaged/truncated-1.jpg", true},   {"jpeg/damaged/truncated-2.jpg", true},
        {"jpeg/damaged/truncated-4.jpg", true},   {"jpeg/damaged/truncated-5.jpg", true},
        {"jpeg/damaged/truncated-20.jpg", true},  {"jpeg/damaged/truncated-100.jpg", true},
        {"jpeg/damaged/truncated-600.jpg", true}, {"jpeg/damaged/truncated-2885.jpg", false},
        {"jpeg/damaged/truncated-5768.jpg", false},
    };
    for (const Damaged& damaged : cases) {
        const Handle handle = image_load(7, (images / damaged.file).string());
        EXPECT_EQ(handle == 0, damaged.refused) << damaged.file;
        EXPECT_EQ(image_get_handle(7), handle) << damaged.file;
    }
    // Bytes changed at random: whatever libjpeg makes of them, never a crash.
    for (int n = 0; n <= 7; ++n) image_load(7, (images / ("jpeg/damaged/corrupt-" + std::to_string(n) + ".jpg")).string());
}

// What the fuzz runs found: small inputs that reach every path of the
// decoders (kept by scripts/fuzz's merge), and any crash once fixed.
TEST(ImageLoad, TheFuzzCasesAreRefusedOrReadWhole) {
    const fs::path cases = TINYDESK_SOURCE_DIR "/tests/data/loader-cases";
    const std::pair<const char*, bool (*)(FileBytes, PixelBuffer&)> kinds[] = {
        {"bmp", decode_bmp}, {"icon", decode_icon}, {"jpeg", decode_jpeg}};
    for (const auto& [kind, decode] : kinds) {
        int count = 0, read = 0;
        for (const auto& entry : fs::directory_iterator(cases / kind)) {
            std::ifstream in(entry.path(), std::ios::binary);
            const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
            PixelBuffer picture;
            ++count;
            if (!decode(bytes, picture)) {
                EXPECT_TRUE(picture.empty() && picture.bytes.empty()) << entry.path();
                continue;
            }
            ++read;
            EXPECT_TRUE(picture_size_allowed(picture.width, picture.height)) << entry.path();
            EXPECT_EQ(picture.bytes.size(), static_cast<std::size_t>(picture.pitch) * picture.height) << entry.path();
        }
        EXPECT_GT(count, 0) << kind;
        EXPECT_GT(read, 0) << kind;
    }
}

std::vector<std::uint8_t> file_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void put_big_endian(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value, int count) {
    for (int n = 0; n < count; ++n) bytes[at + n] = static_cast<std::uint8_t>(value >> (8 * (count - 1 - n)));
}

// Good files whose headers are changed to declare 30,000 x 30,000 pixels:
// within the largest side, far past the largest area. Read on, the bitmap
// and the JPEG would make a picture (RLE and JPEG data may end early), so
// only the size check refuses them; the icon's PNG entry is refused as well.
fs::path scratch_folder();

TEST(ImageLoad, HugeDeclaredSizesAreRefused) {
    image_register_jpeg_decoder();
    std::vector<std::uint8_t> rle = file_bytes(images / "bmp/good/pal8rle.bmp");
    for (const std::size_t at : {18u, 22u}) {
        for (int n = 0; n < 4; ++n) rle[at + n] = static_cast<std::uint8_t>(30000 >> (8 * n));
    }
    std::vector<std::uint8_t> jpeg = file_bytes(images / "jpeg/good/testorig.jpg");
    for (std::size_t at = 0; at + 8 < jpeg.size(); ++at) {
        if (jpeg[at] == 0xFF && jpeg[at + 1] == 0xC0) {  // the frame header: height, then width
            put_big_endian(jpeg, at + 5, 30000, 2);
            put_big_endian(jpeg, at + 7, 30000, 2);
        }
    }
    std::vector<std::uint8_t> icon = file_bytes(images / "ico/png-entries.ico");
    for (std::size_t at = 0; at + 21 < icon.size(); ++at) {
        if (std::memcmp(&icon[at], "IHDR", 4) != 0) continue;
        put_big_endian(icon, at + 4, 30000, 4);
        put_big_endian(icon, at + 8, 30000, 4);
        put_big_endian(icon, at + 17, static_cast<std::uint32_t>(crc32(0, &icon[at], 17)), 4);
    }
    const std::pair<const char*, const std::vector<std::uint8_t>*> cases[] = {
        {"huge.bmp", &rle}, {"huge.jpg", &jpeg}, {"huge.ico", &icon}};
    for (const auto& [name, bytes] : cases) {
        const fs::path path = scratch_folder() / name;
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes->data()), bytes->size());
        EXPECT_EQ(image_load(0, path.string()), 0u) << name;
    }
}

fs::path scratch_folder() { return tinydesk_test::scratch_folder("image-load"); }

TEST(ImageLoad, AFailedLoadFreesTheOldImage) {
    const std::string good = (images / "bmp/good/rgb24.bmp").string();
    const fs::path pipe = scratch_folder() / "pipe.bmp";
    mkfifo(pipe.c_str(), 0600);
    const std::string cases[] = {"", (scratch_folder() / "missing.bmp").string(), scratch_folder().string(), pipe.string(),
                                 (images / "README.md").string(), (images / "bmp/good/rgb24.expected.png").string()};
    for (const std::string& bad : cases) {
        ASSERT_NE(image_load(3, good), 0u);
        EXPECT_EQ(image_load(3, bad), 0u) << bad;
        EXPECT_EQ(image_get_handle(3), 0u) << bad;
    }
}

TEST(ImageLoad, TheKindIsToldByTheFirstBytesNotTheName) {
    const fs::path renamed = scratch_folder() / "picture.jpg";
    fs::copy_file(images / "bmp/good/rgb24.bmp", renamed, fs::copy_options::overwrite_existing);
    EXPECT_NE(image_load(0, renamed.string()), 0u);
}

// Small pictures made by hand: 2 x 1 (or 4 x 1) 24-bit images whose blue,
// green and red are all the given value.
Handle grey_row(int number, std::initializer_list<int> values) {
    const Handle handle = image_create(number, static_cast<int>(values.size()), 1, 24);
    win32::BITMAP record{};
    win32::GetObjectA(handle, sizeof record, &record);
    auto* pixel = static_cast<std::uint8_t*>(record.bmBits);
    for (const int value : values) {
        pixel[0] = pixel[1] = pixel[2] = static_cast<std::uint8_t>(value);
        pixel += 3;
    }
    return handle;
}

std::vector<int> greys(int number) {
    win32::BITMAP record{};
    EXPECT_NE(win32::GetObjectA(image_get_handle(number), sizeof record, &record), 0);
    std::vector<int> values;
    for (int y = 0; y < record.bmHeight; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(record.bmBits) + static_cast<std::size_t>(y) * record.bmWidthBytes;
        for (int x = 0; x < record.bmWidth; ++x) values.push_back(row[x * 3]);
    }
    return values;
}

struct Stretch {
    std::initializer_list<int> from;
    int width, height, mode;
    std::vector<int> to;
};

TEST(ImageResize, RawTakesTheNearestPixelAndSmoothBlends) {
    const Stretch cases[] = {
        // Enlarging: raw repeats; smooth weighs the two nearest centres,
        // (0.25 x 255 = 63.75 -> 64, 0.75 x 255 = 191.25 -> 191).
        {{0, 255}, 4, 1, image_resize_raw, {0, 0, 255, 255}},
        {{0, 255}, 4, 1, image_resize_smooth, {0, 64, 191, 255}},
        // Shrinking: raw keeps every other pixel; smooth averages the pairs.
        {{10, 20, 30, 41}, 2, 1, image_resize_raw, {10, 30}},
        {{10, 20, 30, 41}, 2, 1, image_resize_smooth, {15, 36}},
        // Three into two: the middle pixel is shared half and half.
        {{0, 90, 180}, 2, 1, image_resize_smooth, {30, 150}},
        // Rows as well as columns.
        {{0, 255}, 2, 2, image_resize_raw, {0, 255, 0, 255}},
        // The same size: unchanged in both modes.
        {{1, 2, 3}, 3, 1, image_resize_smooth, {1, 2, 3}},
        {{1, 2, 3}, 3, 1, image_resize_raw, {1, 2, 3}},
    };
    for (const Stretch& stretch : cases) {
        const Handle handle = grey_row(4, stretch.from);
        EXPECT_EQ(image_resize(4, stretch.width, stretch.height, stretch.mode), handle);
        EXPECT_EQ(greys(4), stretch.to) << stretch.width << "x" << stretch.height << " mode " << stretch.mode;
    }
}

TEST(ImageResize, MissingImagesAndImpossibleSizesChangeNothing) {
    EXPECT_EQ(image_resize(99, 10, 10, image_resize_raw), 0u);
    grey_row(4, {1, 2});
    for (const auto& [width, height] : {std::pair{0, 1}, {1, -1}, {40000, 1}, {20000, 20000}})
        EXPECT_EQ(image_resize(4, width, height, image_resize_raw), 0u) << width << "x" << height;
    EXPECT_EQ(greys(4), (std::vector<int>{1, 2}));
}

TEST(ImageCopy, GivesAnIndependentCopyUnderItsOwnHandle) {
    const Handle original = grey_row(0, {5, 6});
    const Handle copy = image_copy(0, 1);
    EXPECT_NE(copy, 0u);
    EXPECT_NE(copy, original);
    EXPECT_EQ(greys(1), (std::vector<int>{5, 6}));
    grey_row(0, {7, 8});
    EXPECT_EQ(greys(1), (std::vector<int>{5, 6}));
    // No source: nothing happens to the destination.
    EXPECT_EQ(image_copy(42, 1), 0u);
    EXPECT_EQ(image_get_handle(1), copy);
}

TEST(GetObjectA, FillsTheWholeRecordOrNothing) {
    const Handle handle = image_create(2, 600, 400, 24);
    win32::BITMAP record{};
    ASSERT_EQ(win32::GetObjectA(handle, sizeof record, &record), static_cast<int>(sizeof record));
    EXPECT_EQ(record.bmType, 0);
    EXPECT_EQ(record.bmWidth, 600);
    EXPECT_EQ(record.bmHeight, 400);
    EXPECT_EQ(record.bmWidthBytes, 1800);
    EXPECT_EQ(record.bmPlanes, 1);
    EXPECT_EQ(record.bmBitsPixel, 24);
    EXPECT_NE(record.bmBits, nullptr);
    // The 24 bytes of a 32-bit system would cut the pixel address.
    win32::BITMAP untouched{};
    EXPECT_EQ(win32::GetObjectA(handle, 24, &untouched), 0);
    EXPECT_EQ(untouched.bmWidth, 0);
    EXPECT_EQ(win32::GetObjectA(0x7777, sizeof untouched, &untouched), 0);
}

}  // namespace
