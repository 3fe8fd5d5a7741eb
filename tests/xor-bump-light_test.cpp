// xor-bump-light: the light table's worked values, whole frames against the
// relief and light formulas (the first, the wrap of the indices, the last),
// the black first column and row, and exactly 501 frames before it ends.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "checks.h"
#include "headless_run.h"
#include "picture.h"
#include "tinydesk/arith.h"

using namespace tinydesk_test;
using tinydesk::round_to_int;

namespace {
constexpr int W = 640, H = 480;

// The light spot's green level at table index (a, b): a cone around (256, 256).
int light(int a, int b) {
    const float fx = static_cast<float>((a - 256) / 128.0);
    const float fy = static_cast<float>((b - 256) / 128.0);
    float e = static_cast<float>(1 - std::sqrt(static_cast<double>(fx) * fx + static_cast<double>(fy) * fy));
    if (!(e > 0)) e = 0;
    return round_to_int(e * 200.0);
}

// The relief: grey 4 * ((x mod 64) XOR (y mod 64)) over 640 x 512, 0 beyond.
std::int32_t relief(int x, int y) {
    if (x < 0 || y < 0 || x >= 640 || y >= 512) return 0;
    const std::int32_t level = 4 * ((x % 64) ^ (y % 64));
    return level + level * 256 + level * 65536;
}

// The light's place in frame n (from 1): t grows by 0.1f in single precision.
std::pair<float, float> light_position(int n) {
    float t = 0;
    for (int i = 0; i < n; ++i) t = static_cast<float>(static_cast<double>(t) + 0.1f);
    return {static_cast<float>(320 + std::cos(static_cast<double>(t)) * 160.0),
            static_cast<float>(240 + std::sin(t / 2.0) * 120.0)};
}

// The table indices pixel (x, y) reads in frame n.
std::pair<int, int> indices(int x, int y, std::pair<float, float> lit) {
    const std::int32_t gx = relief(x + 1, y) - relief(x - 1, y);
    const std::int32_t gy = relief(x, y + 1) - relief(x, y - 1);
    const float dx = static_cast<float>(x - static_cast<double>(lit.first));
    const float dy = static_cast<float>(y - static_cast<double>(lit.second));
    return {round_to_int(gx + static_cast<double>(dx) + 256.0) & 0x1FF,
            round_to_int(gy + static_cast<double>(dy) + 256.0) & 0x1FF};
}

Picture expected_frame(int n) {
    const auto lit = light_position(n);
    Picture picture = make_picture(W, H, 0);
    for (int y = 1; y < H; ++y)
        for (int x = 1; x < W; ++x) {
            const auto [u, v] = indices(x, y, lit);
            picture.set(x, y, light(u, v) << 8);
        }
    return picture;
}
}  // namespace

TEST(XorBumpLight, ItShowsExactly501FramesAndEndsByItself) {
    // t reaches 50.0998 in frame 501 (49.9998 in frame 500).
    float t = 0;
    for (int i = 0; i < 500; ++i) t = static_cast<float>(static_cast<double>(t) + 0.1f);
    EXPECT_NEAR(t, 49.9998093, 0.0000005);
    EXPECT_FALSE(t > 50.0f);
    t = static_cast<float>(static_cast<double>(t) + 0.1f);
    EXPECT_NEAR(t, 50.0998077, 0.0000005);
    EXPECT_TRUE(t > 50.0f);

    const std::vector<int> frames = {1, 2, 250, 501};
    const RunResult run = expect_scripted_end(TINYDESK_PROGRAM, Settings().set("TINYDESK_CAPTURE_FLIPS", "1,2,250,500-502"),
                                              {"", 501, "end"});
    EXPECT_TRUE(std::filesystem::exists(run.flip_capture(500)));
    expect_screen(run, W, H, false);

    for (int n : frames) {
        const Picture shown = read_png(run.flip_capture(n));
        expect_same_picture(run, shown, expected_frame(n), "frame-" + std::to_string(n));
        // Column 0 and row 0 are never drawn.
        for (int x = 0; x < W; ++x) ASSERT_EQ(shown.at(x, 0), 0) << "(" << x << ", 0) in frame " << n;
        for (int y = 0; y < H; ++y) ASSERT_EQ(shown.at(0, y), 0) << "(0, " << y << ") in frame " << n;
    }
}

TEST(XorBumpLight, TheLightTableShowsItsWorkedValuesAsGreenLevels) {
    EXPECT_EQ(light(256, 256), 200);
    EXPECT_EQ(light(256, 320), 100);
    EXPECT_EQ(light(300, 300), 103);
    EXPECT_EQ(light(256, 384), 0);
    EXPECT_EQ(light(0, 0), 0);

    constexpr int frames = 3;
    RunResult run = run_program(TINYDESK_PROGRAM, Settings()
                                                      .set("TINYDESK_FLIPS", std::to_string(frames))
                                                      .set("TINYDESK_CAPTURE_FLIPS", "1-3"));
    ASSERT_EQ(run.exit_code, 0) << run.describe();
    // The pixels that read the table where the worked values lie, by the cone's
    // symmetry: at 64 from its centre along an axis (100), at (44, 44) off it (103).
    const std::vector<std::pair<int, int>> at_100 = {{256, 320}, {320, 256}, {256, 192}, {192, 256}};
    const std::vector<std::pair<int, int>> at_103 = {{300, 300}, {212, 300}, {300, 212}, {212, 212}};
    int seen_100 = 0, seen_103 = 0;
    for (int n = 1; n <= frames; ++n) {
        const Picture shown = read_png(run.flip_capture(n));
        const auto lit = light_position(n);
        for (int y = 1; y < H; ++y)
            for (int x = 1; x < W; ++x) {
                const auto where = indices(x, y, lit);
                for (const auto& index : at_100)
                    if (where == index) {
                        EXPECT_EQ(shown.at(x, y), 100 << 8) << "(" << x << ", " << y << ") in frame " << n;
                        ++seen_100;
                    }
                for (const auto& index : at_103)
                    if (where == index) {
                        EXPECT_EQ(shown.at(x, y), 103 << 8) << "(" << x << ", " << y << ") in frame " << n;
                        ++seen_103;
                    }
            }
    }
    EXPECT_GT(seen_100, 0);
    EXPECT_GT(seen_103, 0);

    // On a row with y mod 64 = 0, inside a tile, the slope moves the lookup 8
    // along u; the last column reads 0 beyond the tiles, so its slope is minus
    // the whole colour of (638, y).
    const Picture first = read_png(run.flip_capture(1));
    const auto lit = light_position(1);
    for (int y : {64, 128, 448}) {
        for (int x : {10, 100, 300, 600}) {
            const float dx = static_cast<float>(x - static_cast<double>(lit.first));
            const float dy = static_cast<float>(y - static_cast<double>(lit.second));
            const int u = (round_to_int(dx + 256.0) + 8) & 0x1FF;
            const int v = round_to_int(relief(x, y + 1) - relief(x, y - 1) + static_cast<double>(dy) + 256.0) & 0x1FF;
            EXPECT_EQ(first.at(x, y), light(u, v) << 8) << "(" << x << ", " << y << ")";
        }
    }
    for (int y = 1; y < H; y += 37) {
        const float dx = static_cast<float>(639 - static_cast<double>(lit.first));
        const float dy = static_cast<float>(y - static_cast<double>(lit.second));
        const int u = round_to_int(-relief(638, y) + static_cast<double>(dx) + 256.0) & 0x1FF;
        const int v = round_to_int(relief(639, y + 1) - relief(639, y - 1) + static_cast<double>(dy) + 256.0) & 0x1FF;
        EXPECT_EQ(first.at(639, y), light(u, v) << 8) << "(639, " << y << ")";
    }
}

TEST(XorBumpLight, WithoutItsScreenItEndsBeforeTheLoop) {
    expect_ends_before_its_loop_without(TINYDESK_PROGRAM, {"screen"});
}
