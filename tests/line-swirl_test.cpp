// line-swirl: the last worked line on top of the first frame, every pixel of
// the first two frames against the lines recomputed here, the close request
// after a whole frame, and the window and screen it cannot do without.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include "checks.h"
#include "headless_run.h"
#include "picture.h"

using namespace tinydesk_test;

namespace {

struct Line {
    int x1, y1, x2, y2, grey;
};

// Stored into an integer: nearest, ties to even.
int to_int(float value) { return static_cast<int>(std::nearbyint(value)); }

// The processor in single precision: each product of a sine (kept wide) and
// an f32 is rounded once to f32, as is every other operation.
float wide_times(long double wide, float factor) { return static_cast<float>(wide * factor); }
long double wide_sin(float angle) { return std::sin(static_cast<long double>(angle)); }
long double wide_cos(float angle) { return std::cos(static_cast<long double>(angle)); }

// The 45,000 lines of a frame, in drawing order.
std::vector<Line> frame_lines(int frame) {
    std::vector<Line> lines;
    int x = 300, y = 300;
    for (int i = 1; i <= 90000; i += 2) {
        const float fi = static_cast<float>(i);
        float sum = wide_times(wide_sin(fi + 5.8f), fi) / 100.0f + static_cast<float>(x);
        x = to_int(sum);
        sum = wide_times(wide_cos(fi), fi) / 100.0f + static_cast<float>(y);
        y = to_int(sum);
        const int x2 = to_int(wide_times(wide_sin(fi), 1000.0f) + static_cast<float>(x));
        const int y2 = to_int(wide_times(wide_cos(fi), 1000.0f) + static_cast<float>(y));
        const int k = to_int(std::sqrt(fi) + static_cast<float>(frame));
        const float s = wide_times(wide_sin(static_cast<float>(i + frame) / 100.0f), 1.5f);
        const int grey = to_int(wide_times(wide_sin(static_cast<float>(k)), 10.0f) * s + 128.0f);
        lines.push_back({x, y, x2, y2, grey});
    }
    return lines;
}

// What a frame's lines leave on the 600 x 600 black buffer. A line's pixel at
// each step along its longer axis is the nearest to the exact line; where two
// are equally near, which one a rasteriser takes is its own choice, so both
// count as uncertain and any pixel whose last cover is uncertain is skipped.
struct Expected {
    std::vector<int> sure = std::vector<int>(600 * 600, -1);   // the last line surely on the pixel
    std::vector<int> maybe = std::vector<int>(600 * 600, -1);  // the last line perhaps on it
};

Expected rasterise(const std::vector<Line>& lines) {
    Expected out;
    for (int index = 0; index < static_cast<int>(lines.size()); ++index) {
        const Line& line = lines[static_cast<std::size_t>(index)];
        const long dx = line.x2 - line.x1, dy = line.y2 - line.y1;
        const bool x_major = std::labs(dx) >= std::labs(dy);
        const long major = x_major ? std::labs(dx) : std::labs(dy);
        const long minor = x_major ? std::labs(dy) : std::labs(dx);
        const int major_step = (x_major ? dx : dy) < 0 ? -1 : 1;
        const int minor_step = (x_major ? dy : dx) < 0 ? -1 : 1;
        const int major_start = x_major ? line.x1 : line.y1, minor_start = x_major ? line.y1 : line.x1;
        auto put = [&](long a, long b, std::vector<int>& into) {
            const long px = x_major ? a : b, py = x_major ? b : a;
            if (px >= 0 && py >= 0 && px < 600 && py < 600) into[static_cast<std::size_t>(py * 600 + px)] = index;
        };
        // The end point is left out: steps 0 .. major - 1.
        for (long t = 0; t < major; ++t) {
            const long a = major_start + major_step * t;
            if (a < 0 || a >= 600) continue;
            const long q = t * minor / major, r = t * minor % major;
            if (2 * r == major) {
                put(a, minor_start + minor_step * q, out.maybe);
                put(a, minor_start + minor_step * (q + 1), out.maybe);
            } else {
                put(a, minor_start + minor_step * (2 * r > major ? q + 1 : q), out.sure);
            }
        }
    }
    return out;
}

Colour grey(int level) { return level * 0x010101; }

void expect_frame(const Picture& actual, const std::vector<Line>& lines, int frame) {
    ASSERT_EQ(actual.width, 600);
    ASSERT_EQ(actual.height, 600);
    const Expected expected = rasterise(lines);
    int compared = 0, wrong = 0;
    for (int y = 0; y < 600; ++y) {
        for (int x = 0; x < 600; ++x) {
            const std::size_t at = static_cast<std::size_t>(y * 600 + x);
            const int sure = expected.sure[at], maybe = expected.maybe[at];
            if (maybe > sure) continue;
            const Colour want = sure < 0 ? 0 : grey(lines[static_cast<std::size_t>(sure)].grey);
            ++compared;
            if (actual.at(x, y) != want && ++wrong <= 5)
                ADD_FAILURE() << "frame " << frame << " pixel (" << x << ", " << y << ") is " << std::hex
                              << actual.at(x, y) << " not " << want;
        }
    }
    EXPECT_EQ(wrong, 0) << "frame " << frame;
    EXPECT_GT(compared, 600 * 600 * 9 / 10) << "too few pixels are certain in frame " << frame;
}

}  // namespace

TEST(LineSwirl, TheLastWorkedLineShowsOnTopOfTheFirstFrame) {
    RunResult run = run_program(TINYDESK_PROGRAM, Settings().set("TINYDESK_FLIPS", "1").set("TINYDESK_CAPTURE_FLIPS", "1"));
    ASSERT_EQ(run.exit_code, 0) << run.describe();
    const Picture first = read_png(run.flip_capture(1));
    ASSERT_TRUE(first.valid()) << run.describe();
    // The last line, i = 89,999, runs from (5, 43) towards (-970, 266) in grey
    // 120 and nothing covers it: from its start to the left edge, 975 steps
    // across for 223 down, its pixels are (5, 43), (4, 43), (3, 43), then (2, 44) to (0, 44). (The earlier
    // worked lines, i = 1, 7 and 9,999, are all covered by later ones.)
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{5, 43}, {4, 43}, {3, 43}, {2, 44}, {1, 44}, {0, 44}})
        EXPECT_EQ(first.at(x, y), grey(120)) << x << "," << y;
    EXPECT_NE(first.at(5, 44), grey(120));
    EXPECT_NE(first.at(0, 43), grey(120));
    EXPECT_NE(first.at(3, 44), grey(120));
}

TEST(LineSwirl, EveryPixelOfTheFirstTwoFramesIsItsLastLine) {
    RunResult run = run_program(TINYDESK_PROGRAM,
                                Settings().set("TINYDESK_FLIPS", "2").set("TINYDESK_CAPTURE_FLIPS", "1,2"));
    ASSERT_EQ(run.exit_code, 0) << run.describe();
    expect_screen(run, 600, 600, true);
    const Picture first = read_png(run.flip_capture(1));
    const Picture second = read_png(run.flip_capture(2));
    // The last line is drawn last: its start and the pixels next to it, in its grey.
    EXPECT_EQ(first.at(5, 43), grey(120));
    EXPECT_EQ(first.at(4, 43), grey(120));
    EXPECT_EQ(first.at(0, 44), grey(120));
    expect_frame(first, frame_lines(1), 1);
    expect_frame(second, frame_lines(2), 2);
}

TEST(LineSwirl, AClosedWindowEndsItOnlyAfterAWholeFrame) {
    const RunResult run =
        expect_scripted_end(TINYDESK_PROGRAM, Settings().set("TINYDESK_FLIPS", "3"), {"at flip 1 close\n", 1, "end"});
    // What stays on view is the whole first frame.
    EXPECT_EQ(read_png(run.final_capture()).at(5, 43), grey(120));
}

TEST(LineSwirl, WithoutItsWindowOrScreenItEndsBeforeDrawing) {
    expect_ends_before_its_loop_without(TINYDESK_PROGRAM, {"window", "screen"});
}
