// raycast-maze-view: the cosine table's worked values, whole frames against
// the bars worked by the rules from the random map (frame 1 already turned,
// the angles 44, 359 and 0), the ray walk itself on small maps (a block next
// to the eye, wrapping, a wall cell of colour 0), and the end after 10001
// frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "../scenes3d/raycast-maze-view/ray_walk.h"
#include "checks.h"
#include "headless_run.h"
#include "picture.h"
#include "tinydesk/arith.h"
#include "tinydesk/random.h"

using namespace tinydesk_test;
using tinydesk::round_to_int;

namespace {
constexpr int W = 640, H = 480;
constexpr std::uint32_t seed = 1;
constexpr int eye_x = 9216, eye_y = 11264;

std::vector<int> cosine_table() {
    std::vector<int> table(541);
    for (int i = 0; i <= 540; ++i) table[i] = round_to_int(std::cos(i * double(0.0174f)) * 1024 / 10.0);
    return table;
}

tinydesk::Array<std::int32_t> empty_map() {
    tinydesk::Array<std::int32_t> map;
    tinydesk::runtime_array_alloc_multi(map, 20, 20);
    return map;
}

// The map the seed's draws build: a wall along row 0 and column 0, twelve blocks.
tinydesk::Array<std::int32_t> random_map() {
    tinydesk::Array<std::int32_t> map = empty_map();
    tinydesk::random_seed(seed);
    for (int i = 0; i <= 11; ++i) {
        map(i, 0) = tinydesk::random_int(0xFFFFFF);
        map(0, i) = tinydesk::random_int(0xFFFFFF);
        const int colour = tinydesk::random_int(0xFFFFFF);
        const int row = tinydesk::random_int(11);
        const int column = tinydesk::random_int(11);
        map(row, column) = colour;
    }
    return map;
}

// The view at angle A: 90 bars 12 wide every 8 pixels, each ray stepped by
// its own loop here (a tenth of a cell at a time, the lookups wrapping at 12).
Picture view(tinydesk::Array<std::int32_t>& map, const std::vector<int>& table, int angle) {
    Picture picture = make_picture(W, H, 0);
    int r0 = angle - 44;
    if (r0 < 0) r0 += 360;
    for (int k = 0; k < 90; ++k) {
        const int r = r0 + k, ux = table[r + 91], uy = table[r + 1];
        int px = eye_x, py = eye_y, steps = 0, row = 0, column = 0;
        do {
            px -= ux;
            py -= uy;
            ++steps;
            column = (px / 1024) % 12;
            row = (py / 1024) % 12;
        } while (map(row, column) == 0);
        const int h = 900 / steps;
        for (int y = std::max(0, 200 - 2 * h); y < std::min(H, 200 + 4 * h); ++y)
            for (int x = 8 * k; x < std::min(W, 8 * k + 12); ++x) picture.set(x, y, map(row, column));
    }
    return picture;
}

// The angle shown in frame f: one step in frames 1, 12, 23, ...
int angle_of_frame(int frame) { return ((frame - 1) / 11 + 1) % 360; }
}  // namespace

TEST(RaycastMazeView, TheCosineTableHasItsWorkedValues) {
    const std::vector<int> table = cosine_table();
    EXPECT_EQ(table[0], 102);
    EXPECT_EQ(table[90], 0);
    EXPECT_EQ(table[271], 0);
    EXPECT_EQ(table[180], -102);
    for (int value : table) {
        EXPECT_GE(value, -102);
        EXPECT_LE(value, 102);
    }
    // Rays 89 and 270 are horizontal, ray 180 vertical.
    EXPECT_EQ(table[89 + 1], 0);
    EXPECT_EQ(table[270 + 1], 0);
    EXPECT_EQ(table[180 + 91], 0);
}

TEST(RaycastMazeView, FramesShowTheBarsOfTheTurningView) {
    // A = 1 in frame 1 (rays 317 to 406), 44 (rays 0 to 89), 359, then 0 (rays 316 to 405).
    EXPECT_EQ(angle_of_frame(1), 1);
    EXPECT_EQ(angle_of_frame(474), 44);
    EXPECT_EQ(angle_of_frame(3939), 359);
    EXPECT_EQ(angle_of_frame(3950), 0);
    const std::vector<int> wanted = {1, 11, 12, 474, 3939, 3950};
    const RunResult run = run_program(TINYDESK_PROGRAM, Settings()
                                                            .set("TINYDESK_SEED", std::to_string(seed))
                                                            .set("TINYDESK_FLIPS", "3950")
                                                            .set("TINYDESK_CAPTURE_FLIPS", flip_list(wanted)));
    ASSERT_EQ(run.exit_code, 0) << run.describe();
    expect_screen(run, W, H, false);
    tinydesk::Array<std::int32_t> map = random_map();
    const std::vector<int> table = cosine_table();
    for (int f : wanted)
        expect_same_picture(run, read_png(run.flip_capture(f)), view(map, table, angle_of_frame(f)), "frame-" + std::to_string(f));
}

TEST(RaycastMazeView, ItEndsByItselfAfter10001Frames) {
    const RunResult run =
        expect_scripted_end(TINYDESK_PROGRAM, Settings().set("TINYDESK_CAPTURE_FLIPS", "10001,10002"), {"", 10001, "end"});
    expect_ends_before_its_loop_without(TINYDESK_PROGRAM, {"screen"});
}

TEST(RaycastMazeView, TheRayWalkStopsOnABlockAndNeverLeavesTheMap) {
    const std::vector<int> table = cosine_table();
    // Walls all round (row 0 and column 0, read again past row and column 11).
    tinydesk::Array<std::int32_t> walled = empty_map();
    for (int i = 0; i <= 11; ++i) walled(i, 0) = walled(0, i) = 0x10 + i;

    // A block next to the eye stops the ray at its first step: h = 900. Ray
    // 45 steps by (+73, -71), into cell (10, 9).
    tinydesk::Array<std::int32_t> near = walled;
    near(10, 9) = 0x123456;
    const raycast::RayEnd first = raycast::walk_ray(near, eye_x, eye_y, table[45 + 91], table[45 + 1]);
    EXPECT_EQ(first.steps, 1);
    EXPECT_TRUE(first.blocked);
    EXPECT_EQ(near(first.row, first.column), 0x123456);

    // Every ray of a whole turn ends on the walls, within 130 steps; a ray
    // towards growing x wraps past column 11 to the wall's column 0.
    for (int r = 0; r <= 449; ++r) {
        const raycast::RayEnd end = raycast::walk_ray(walled, eye_x, eye_y, table[r + 91], table[r + 1]);
        EXPECT_TRUE(end.blocked) << "ray " << r;
        EXPECT_LE(end.steps, 130) << "ray " << r;
        EXPECT_TRUE(end.row == 0 || end.column == 0) << "ray " << r;
    }
    const raycast::RayEnd right = raycast::walk_ray(walled, eye_x, eye_y, table[90 + 91], table[90 + 1]);
    EXPECT_EQ(right.column, 0);
    EXPECT_EQ(right.row, 11);  // the eye stands on row 11's top edge, and uy is -1

    // A wall cell of colour 0 lets a ray through: upwards it leaves the map
    // above row 0 and stops there, unblocked.
    tinydesk::Array<std::int32_t> holed = walled;
    holed(0, 9) = 0;
    const raycast::RayEnd up = raycast::walk_ray(holed, eye_x, eye_y, 0, 102);
    EXPECT_FALSE(up.blocked);
    EXPECT_EQ(up.steps, 11264 / 102 + 1);

    // Towards growing x along an empty row it would wrap for ever: it gives up.
    holed(10, 0) = 0;
    const raycast::RayEnd round = raycast::walk_ray(holed, eye_x, eye_y - 512, -102, 0);
    EXPECT_FALSE(round.blocked);
    EXPECT_EQ(round.steps, raycast::most_steps);
    EXPECT_EQ(round.row, 10);
}
