// lettered-dot-sphere: the word in the corner on the first flip, the point set
// worked by its rules from that stencil (x = 0 even, the stencil wrapping at
// -1), two plots a point in later frames, the depth colours through the
// direct-write rule, and the close request.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "checks.h"
#include "headless_run.h"
#include "picture.h"
#include "tinydesk/arith.h"

using namespace tinydesk_test;
using tinydesk::round_to_int;

namespace {
constexpr int size = 511;

struct Point {
    float x, y, z;
    int start_x;
};

// The points the stencil keeps, in the order they are found.
std::vector<Point> point_set(const Picture& stencil) {
    std::vector<Point> points;
    for (int y = -255; y <= 255; ++y)
        for (int x = -255; x <= 255; ++x) {
            const int z = round_to_int(std::sqrt(65025.0 - x * x - y * y));
            if (z > 0 && stencil.at(x & 127, y & 63) != 0)
                points.push_back({float(x), float(y), float((x & 1) == 0 ? -z : z), x});
        }
    return points;
}

void plot(Picture& picture, float x, float y, Colour colour) {
    const int px = round_to_int(255 + double(x)), py = round_to_int(255 + double(y));
    if (px >= 0 && py >= 0 && px < size && py < size) picture.set(px, py, drawn_colour(colour));
}

// One frame: each point where it stands in red, then turned and in its depth.
Picture frame(std::vector<Point>& points) {
    Picture picture = make_picture(size, size, 0);
    const double c = std::cos(double(0.03f)), s = std::sin(double(0.03f));
    for (Point& p : points) {
        plot(picture, p.x, p.y, 511);
        float t = static_cast<float>(c * p.x - s * p.z);
        p.z = static_cast<float>(c * p.z + s * p.x);
        p.x = t;
        t = static_cast<float>(c * p.x - s * p.y);
        p.y = static_cast<float>(c * p.y + s * p.x);
        p.x = t;
        plot(picture, p.x, p.y, round_to_int(p.z));
    }
    return picture;
}
}  // namespace

TEST(LetteredDotSphere, TheWordsCornerChoosesThePointsThatSpinInTwoPlots) {
    const std::vector<int> wanted = {1, 2, 3, 200};
    const RunResult run = run_program(TINYDESK_PROGRAM,
                                      Settings().set("TINYDESK_FLIPS", "200").set("TINYDESK_CAPTURE_FLIPS", flip_list(wanted)));
    ASSERT_EQ(run.exit_code, 0) << run.describe();
    expect_window(run, size, size, "0x00C80000", "");
    expect_screen(run, size, size, true);

    // The first flip shows the word alone: red 255 on black from (10, 0),
    // in 16-point letters, never smoothed.
    const Picture first = read_png(run.flip_capture(1));
    int ink = 0, ink_past_corner = 0, top = size, bottom = -1;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const Colour pixel = first.at(x, y);
            ASSERT_TRUE(pixel == 0 || pixel == 255) << "(" << x << ", " << y << ") is " << pixel;
            if (pixel == 0) continue;
            ++ink;
            if (x >= 128) ++ink_past_corner;
            EXPECT_GE(x, 10);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    EXPECT_GT(ink, 300);
    EXPECT_GT(ink_past_corner, 0) << "the word reaches past the stencil's corner";
    EXPECT_GE(bottom - top + 1, 13);
    EXPECT_LE(bottom, 25);

    std::vector<Point> points = point_set(first);
    ASSERT_GT(points.size(), 1000u);
    // Even x, negative ones too, starts behind (x = 0 reads the empty column
    // 0, so the word keeps no such point); x = -1 reads stencil column 127.
    bool negative_even = false, minus_one = false;
    for (const Point& p : points) {
        EXPECT_EQ(p.z < 0, (p.start_x & 1) == 0) << "x " << p.start_x;
        if (p.start_x < 0 && (p.start_x & 1) == 0) negative_even = true;
        if (p.start_x == -1) minus_one = true;
        EXPECT_LE(p.x * p.x + p.y * p.y, 65024.0f);
    }
    EXPECT_TRUE(negative_even);
    bool column_127_lit = false;
    for (int y = 0; y < 64; ++y) column_127_lit = column_127_lit || first.at(127, y) != 0;
    EXPECT_EQ(minus_one, column_127_lit);

    // Each later frame: the red dot before the turn, the depth dot after.
    for (int f = 2; f <= 200; ++f) {
        const Picture expected = frame(points);
        if (f == 2 || f == 3 || f == 200) expect_same_picture(run, read_png(run.flip_capture(f)), expected, "frame-" + std::to_string(f));
    }
    // In front the dots are red of their depth, behind white.
    const Picture second = read_png(run.flip_capture(2));
    int white = 0, depth_red = 0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const Colour pixel = second.at(x, y);
            if (pixel == 0xFFFFFF) ++white;
            if (pixel > 0 && pixel <= 255) ++depth_red;
        }
    EXPECT_GT(white, 100);
    EXPECT_GT(depth_red, 100);
}

// The poll comes after the frame's drawing, so a request made after a flip
// ends the program before the next one.
TEST(LetteredDotSphere, TheCloseRequestEndsItAfterTheFramesDrawing) {
    expect_scripted_ends(TINYDESK_PROGRAM, 10,
                         {{"at flip 2 close\n", 2, "end"}, {"at flip 1 mouse move 5 5\nat flip 3 close\n", 3, "end"}});
    expect_ends_before_its_loop_without(TINYDESK_PROGRAM, {"window", "screen"});
}
