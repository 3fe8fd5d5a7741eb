// pulse-grid: every pixel of chosen frames against the grid's formula, the
// edge cases of the squares' signed sides, and the close request.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>

#include "checks.h"
#include "headless_run.h"
#include "picture.h"

using namespace tinydesk_test;

namespace {
constexpr Colour red = 0x0000FF;

// The signed side of the square centred on (i, j) in the frame drawn with this phase.
int side(int i, int j, int phase) {
    const float r = static_cast<float>(std::sqrt(static_cast<double>(i * i + j * j)));
    return static_cast<int>(std::nearbyint(std::sin((r * 2.0 - phase) / 57.0) * 20));
}

// Frame n (from 1) as the grid's formula draws it.
Picture expected_frame(int n) {
    Picture frame = make_picture(400, 400, 0);
    const int phase = 4 * (n - 1);
    for (int i = 20; i < 400; i += 20) {
        for (int j = 20; j < 400; j += 20) {
            const int d = side(i, j, phase);
            const int x = i - d / 2, y = j - d / 2;
            for (int py = std::min(y, y + d); py < std::max(y, y + d); ++py)
                for (int px = std::min(x, x + d); px < std::max(x, x + d); ++px) frame.set(px, py, red);
        }
    }
    return frame;
}

// The first frame in which some square has this side, and that square's centre.
std::pair<int, std::pair<int, int>> first_frame_with_side(int wanted) {
    for (int n = 1; n < 2000; ++n)
        for (int i = 20; i < 400; i += 20)
            for (int j = 20; j < 400; j += 20)
                if (side(i, j, 4 * (n - 1)) == wanted) return {n, {i, j}};
    return {0, {0, 0}};
}
}  // namespace

TEST(PulseGrid, TheFirstFrameShowsTheWorkedSquares) {
    EXPECT_EQ(side(20, 20, 0), 17);
    EXPECT_EQ(side(200, 200, 0), -10);
    EXPECT_EQ(side(380, 380, 0), 0);
    EXPECT_EQ(side(20, 40, 0), 20);
    EXPECT_EQ(side(100, 200, 0), 20);
    EXPECT_EQ(side(20, 20, 4), 16);

    RunResult run = run_program(TINYDESK_PROGRAM, Settings()
                                                      .set("TINYDESK_FLIPS", "1")
                                                      .set("TINYDESK_CAPTURE_FLIPS", "1"));
    ASSERT_EQ(run.exit_code, 0) << run.describe();
    const Picture frame = read_png(run.flip_capture(1));
    // (20, 20): 17 x 17 from (12, 12); (200, 200): x and y from 195 to 204.
    EXPECT_EQ(frame.at(12, 12), red);
    EXPECT_EQ(frame.at(28, 28), red);
    EXPECT_EQ(frame.at(29, 29), 0);
    EXPECT_EQ(frame.at(11, 12), 0);
    EXPECT_EQ(frame.at(195, 195), red);
    EXPECT_EQ(frame.at(204, 204), red);
    EXPECT_EQ(frame.at(205, 204), 0);
    EXPECT_EQ(frame.at(194, 200), 0);
    EXPECT_EQ(frame.at(380, 380), 0);  // d = 0 leaves its cell black
    expect_same_picture(run, frame, expected_frame(1), "frame-1");
}

TEST(PulseGrid, EveryPixelOfTheFramesWithTheEdgeCaseSidesMatchesTheFormula) {
    // Frames 1 to 3, and the first frames in which a square has side 1, -1,
    // an odd negative side and an even negative side.
    std::set<int> frames = {1, 2, 3};
    std::map<int, std::pair<int, std::pair<int, int>>> edge;
    for (int wanted : {1, -1, -3, -4}) {
        edge[wanted] = first_frame_with_side(wanted);
        ASSERT_GT(edge[wanted].first, 0) << "no frame has a side of " << wanted;
        frames.insert(edge[wanted].first);
    }
    RunResult run = run_program(TINYDESK_PROGRAM, Settings()
                                                      .set("TINYDESK_FLIPS", std::to_string(*frames.rbegin()))
                                                      .set("TINYDESK_CAPTURE_FLIPS", flip_list(frames)));
    ASSERT_EQ(run.exit_code, 0) << run.describe();
    for (int n : frames)
        expect_same_picture(run, read_png(run.flip_capture(n)), expected_frame(n), "frame-" + std::to_string(n));

    // d = 1 lights (i, j) alone, d = -1 lights (i - 1, j - 1) alone.
    auto [one_frame, one] = edge[1];
    const Picture with_one = read_png(run.flip_capture(one_frame));
    EXPECT_EQ(with_one.at(one.first, one.second), red);
    EXPECT_EQ(with_one.at(one.first - 1, one.second - 1), 0);
    EXPECT_EQ(with_one.at(one.first + 1, one.second), 0);
    auto [minus_frame, minus] = edge[-1];
    const Picture with_minus = read_png(run.flip_capture(minus_frame));
    EXPECT_EQ(with_minus.at(minus.first - 1, minus.second - 1), red);
    EXPECT_EQ(with_minus.at(minus.first, minus.second), 0);
    // An odd negative side lies one pixel left of and above the positive one:
    // -3 at i covers i - 2 .. i; +3 would cover i - 1 .. i + 1.
    auto [odd_frame, odd] = edge[-3];
    const Picture with_odd = read_png(run.flip_capture(odd_frame));
    EXPECT_EQ(with_odd.at(odd.first - 2, odd.second - 2), red);
    EXPECT_EQ(with_odd.at(odd.first + 1, odd.second + 1), 0);
    // An even negative side covers the same pixels as the positive one: i - 2 .. i + 1.
    auto [even_frame, even] = edge[-4];
    const Picture with_even = read_png(run.flip_capture(even_frame));
    EXPECT_EQ(with_even.at(even.first - 2, even.second - 2), red);
    EXPECT_EQ(with_even.at(even.first + 1, even.second + 1), red);
    EXPECT_EQ(with_even.at(even.first - 3, even.second), 0);
}

TEST(PulseGrid, TheCloseRequestEndsTheProgramBeforeTheNextFrame) {
    const RunResult run = expect_scripted_end(TINYDESK_PROGRAM, Settings(), {"at flip 2 close\n", 2, "end"});
    // The frame shown last is the second: no third frame was drawn.
    expect_same_picture(run, read_png(run.final_capture()), expected_frame(2), "final");
    expect_window(run, 400, 400, "0x00C80001");
}

TEST(PulseGrid, OtherEventsChangeNothing) {
    RunResult run = run_program(TINYDESK_PROGRAM, Settings()
                                                      .set("TINYDESK_FLIPS", "3")
                                                      .set("TINYDESK_CAPTURE_FLIPS", "3")
                                                      .with_script("at flip 1 resize 300 300\nat flip 1 mouse move 10 10\n"));
    ASSERT_EQ(run.exit_code, 0) << run.describe();
    expect_same_picture(run, read_png(run.flip_capture(3)), expected_frame(3), "frame-3");
}

TEST(PulseGrid, WithoutItsWindowOrScreenItEndsBeforeTheLoop) {
    expect_ends_before_its_loop_without(TINYDESK_PROGRAM, {"window", "screen"});
}
