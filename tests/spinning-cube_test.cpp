// spinning-cube: the first frames pixel by pixel against the cube's corner
// and edge tables turned and projected by the formulas, the three shifted
// copies of every edge in their colours, the caption on black, and the close
// request.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "checks.h"
#include "headless_run.h"
#include "picture.h"

using namespace tinydesk_test;

namespace {
constexpr int size = 400;

// The cube as its packed table unpacks.
constexpr int corners[8][3] = {{8, 8, 8}, {8, -8, 8}, {-8, -8, 8}, {-8, 8, 8},
                               {8, 8, -8}, {8, -8, -8}, {-8, -8, -8}, {-8, 8, -8}};
constexpr int edges[12][2] = {{1, 2}, {2, 3}, {3, 4}, {4, 1}, {5, 6}, {6, 7},
                              {7, 8}, {8, 5}, {1, 5}, {2, 6}, {3, 7}, {4, 8}};

struct Point {
    float x, y;
};

// The corners on the screen in frame `frame` (from 1), every statement stored in single precision.
std::vector<Point> projection(int frame) {
    float a = 0, b = 0;
    for (int n = 0; n < frame; ++n) {
        a = static_cast<float>(a + static_cast<double>(0.05f));
        b = static_cast<float>(b + static_cast<double>(0.01f));
    }
    const double A = a, B = b;
    std::vector<Point> points;
    for (const auto& corner : corners) {
        const double X = corner[0], Y = corner[1], Z = corner[2];
        const float t = static_cast<float>(Y * std::sin(A) + Z * std::cos(A));
        const float p = static_cast<float>(size / (40 - (t * std::cos(B) - X * std::sin(B))));
        float x = static_cast<float>(X * std::cos(B) + t * std::sin(B));
        x = static_cast<float>(x * static_cast<double>(p) + size / 2.0);
        const float y = static_cast<float>((Y * std::cos(A) - Z * std::sin(A)) * p + size / 2.0);
        points.push_back({x, y});
    }
    return points;
}

int rounded(double value) { return static_cast<int>(std::nearbyint(value)); }

// A line from (x1, y1) towards (x2, y2) without its end point: one pixel per
// step along the longer axis, the other axis at the nearest pixel, a tie
// going to the start's side.
void line(std::vector<Colour>& picture, int x1, int y1, int x2, int y2, Colour colour) {
    const int dx = x2 - x1, dy = y2 - y1;
    const int major = std::max(std::abs(dx), std::abs(dy)), minor = std::min(std::abs(dx), std::abs(dy));
    const int major_sign = (std::abs(dx) >= std::abs(dy) ? dx : dy) < 0 ? -1 : 1;
    const int minor_sign = (std::abs(dx) >= std::abs(dy) ? dy : dx) < 0 ? -1 : 1;
    for (int i = 0; i < major; ++i) {
        int m = i * minor / major;
        if (2 * (i * minor - m * major) > major) ++m;
        const int x = std::abs(dx) >= std::abs(dy) ? x1 + major_sign * i : x1 + minor_sign * m;
        const int y = std::abs(dx) >= std::abs(dy) ? y1 + minor_sign * m : y1 + major_sign * i;
        if (x >= 0 && y >= 0 && x < size && y < size) picture[static_cast<std::size_t>(y * size + x)] = colour;
    }
}

// The edges of frame `frame` as drawn, 0 where none is.
std::vector<Colour> expected_edges(int frame) {
    const std::vector<Point> points = projection(frame);
    const Colour colour = 255 * frame;
    std::vector<Colour> picture(size * size, 0);
    for (const auto& edge : edges) {
        const Point m = points[static_cast<std::size_t>(edge[0] - 1)], n = points[static_cast<std::size_t>(edge[1] - 1)];
        for (int s = 1; s <= 3; ++s)
            line(picture, rounded(m.x + static_cast<double>(s)), rounded(m.y), rounded(n.x + static_cast<double>(s)),
                 rounded(n.y), colour - s);
    }
    return picture;
}

// The caption lies within this box in the top-left corner, far from the cube.
bool in_caption_box(int x, int y) { return x >= 9 && x < 200 && y >= 9 && y < 40; }

void expect_frame(const Picture& actual, int frame) {
    ASSERT_EQ(actual.width, size);
    ASSERT_EQ(actual.height, size);
    const std::vector<Colour> edges_drawn = expected_edges(frame);
    const Colour caption = 255 * frame;
    int wrong = 0, caption_pixels = 0;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const Colour want = edges_drawn[static_cast<std::size_t>(y * size + x)];
            const Colour got = actual.at(x, y);
            bool right = got == want;
            if (in_caption_box(x, y)) {
                ASSERT_EQ(want, 0) << "an edge runs through the caption's box";
                right = got == 0 || got == caption;  // the text in its colour, opaque on black
                if (got == caption) ++caption_pixels;
            }
            if (!right && ++wrong <= 5)
                ADD_FAILURE() << "frame " << frame << " pixel (" << x << ", " << y << ") is " << std::hex << got
                              << " not " << want;
        }
    }
    EXPECT_EQ(wrong, 0) << "frame " << frame;
    EXPECT_GT(caption_pixels, 50) << "frame " << frame << ": the caption is missing";
}
}  // namespace

TEST(SpinningCube, TheFirstFramesShowTheTurnedCubeAsThreeShiftedLinesPerEdge) {
    RunResult run = run_program(TINYDESK_PROGRAM, Settings().set("TINYDESK_FLIPS", "2").set("TINYDESK_CAPTURE_FLIPS", "1,2"));
    ASSERT_EQ(run.exit_code, 0) << run.describe();
    expect_window(run, 400, 400, "0x00C80001", "3D cube");

    // Frame 1: caption red 255, edges red 254, 253 and 252; frame 2: 510 = red 254 green 1.
    const Picture first = read_png(run.flip_capture(1));
    expect_frame(first, 1);
    const Picture second = read_png(run.flip_capture(2));
    expect_frame(second, 2);

    // The start of each copy of edge 1-2 lies 1, 2 and 3 pixels right of
    // corner 1's projection, on its row, unless a later line covers it.
    const std::vector<Point> points = projection(1);
    const std::vector<Colour> drawn = expected_edges(1);
    int seen = 0;
    for (int s = 1; s <= 3; ++s) {
        const int x = rounded(points[0].x + static_cast<double>(s)), y = rounded(points[0].y);
        if (drawn[static_cast<std::size_t>(y * size + x)] == 255 - s) {
            EXPECT_EQ(first.at(x, y), 255 - s);
            ++seen;
        }
    }
    EXPECT_GT(seen, 0);
}

TEST(SpinningCube, AFrameInProgressIsFinishedAndTheCloseRequestEndsItAtTheTopOfTheNext) {
    const RunResult run = expect_scripted_end(TINYDESK_PROGRAM, Settings().set("TINYDESK_MS", "5000"),
                                              {"at flip 1 mouse move 5 5\nat flip 2 close\n", 2, "end"});
    expect_frame(read_png(run.final_capture()), 2);
}

TEST(SpinningCube, WithoutItsWindowOrScreenItEndsBeforeTheLoop) {
    expect_ends_before_its_loop_without(TINYDESK_PROGRAM, {"window", "screen"});
}
