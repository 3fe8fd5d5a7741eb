// dot-grid-repel: every pixel of a frame against the push formula, with the
// pointer on a dot at (300, 300) and with the pointer outside the window; the
// worked dot positions; the close request and the missing window or screen.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "checks.h"
#include "headless_run.h"
#include "picture.h"
#include "tinydesk/arith.h"

using namespace tinydesk_test;

namespace {
constexpr Colour red = 0x0000FF;
constexpr int size = 600;

constexpr float reach = 200.0f;

// How far a dot at this distance from the pointer is pushed.
float push_of(float dist) {
    return static_cast<float>(reach * 0.5 * std::sin((double{dist} / reach + 1.0) * double{1.5707964f}));
}

// The push's direction by the half-angle formula: NaN for the dot under the
// pointer, pi for the dots straight left of it, where the formula gives 0 / 0.
float angle_of(float dy, float dx) {
    const float q = static_cast<float>(dy / (std::sqrt(double{dx} * dx + double{dy} * dy) + dx));
    const float half = static_cast<float>(std::atan(double{q}));
    float angle = static_cast<float>(half * 2.0);
    if (std::isnan(q) && dx < 0) angle = static_cast<float>(M_PI);
    return angle;
}

// Where the dot of (col, row) is plotted with the pointer at (mx, my), if at all.
std::optional<std::pair<int, int>> plotted(int col, int row, int mx, int my) {
    float x = static_cast<float>(col * 10.0);
    float y = static_cast<float>(row * 10.0);
    const float dx = static_cast<float>(double{x} - mx);
    const float dy = static_cast<float>(double{y} - my);
    const float dist = static_cast<float>(std::sqrt(double{dx} * dx + double{dy} * dy));
    if (dist < reach) {
        const float push = push_of(dist);
        const float angle = angle_of(dy, dx);
        x = static_cast<float>(double{x} + tinydesk::round_to_int(std::cos(double{angle}) * push));
        y = static_cast<float>(double{y} + tinydesk::round_to_int(std::sin(double{angle}) * push));
    }
    if (!(x > 0 && x < 599 && y > 0 && y < 599)) return std::nullopt;
    return std::pair{tinydesk::round_to_int(x), tinydesk::round_to_int(y)};
}

Picture expected_frame(int mx, int my) {
    Picture frame = make_picture(size, size, 0);
    for (int row = 0; row <= 60; ++row)
        for (int col = 0; col <= 60; ++col)
            if (auto at = plotted(col, row, mx, my)) frame.set(at->first, at->second, red);
    return frame;
}
}  // namespace

TEST(DotGridRepel, ThePointerAt300PushesTheWorkedDots) {
    struct Dot {
        int col, row, x, y;
    };
    // 10 right, 10 down, offset (40, 30), 10 left, 190 left, and exactly 200 left and right.
    const Dot worked[] = {{31, 30, 410, 300}, {30, 31, 300, 410}, {34, 33, 414, 385}, {29, 30, 190, 300},
                          {11, 30, 102, 300}, {10, 30, 100, 300}, {50, 30, 500, 300}};
    EXPECT_NEAR(push_of(10.0f), 99.69173f, 0.00001f);
    EXPECT_NEAR(push_of(50.0f), 92.38795f, 0.00001f);
    EXPECT_NEAR(push_of(190.0f), 7.845901f, 0.000001f);
    EXPECT_NEAR(angle_of(30.0f, 40.0f), 0.6435011f, 0.0000001f);
    EXPECT_FLOAT_EQ(angle_of(0.0f, -10.0f), 3.14159274f);
    EXPECT_TRUE(std::isnan(angle_of(0.0f, 0.0f)));
    for (const Dot& dot : worked) {
        const auto at = plotted(dot.col, dot.row, 300, 300);
        ASSERT_TRUE(at.has_value()) << dot.col << ", " << dot.row;
        EXPECT_EQ(*at, std::pair(dot.x, dot.y)) << dot.col << ", " << dot.row;
    }
    EXPECT_FALSE(plotted(30, 30, 300, 300).has_value());

    RunResult run = run_program(TINYDESK_PROGRAM, Settings()
                                                      .set("TINYDESK_FLIPS", "2")
                                                      .set("TINYDESK_CAPTURE_FLIPS", "1,2")
                                                      .with_script("at flip 0 mouse move 300 300\n"));
    ASSERT_EQ(run.exit_code, 0) << run.describe();
    const Picture expected = expected_frame(300, 300);
    for (int n : {1, 2}) {
        const Picture frame = read_png(run.flip_capture(n));
        ASSERT_TRUE(frame.valid());
        for (const Dot& dot : worked) EXPECT_EQ(frame.at(dot.x, dot.y), red) << "frame " << n << " dot " << dot.col << ", " << dot.row;
        // The dot under the pointer is not drawn, and nothing is pushed nearer than 100 pixels.
        EXPECT_EQ(frame.at(300, 300), 0) << "frame " << n;
        EXPECT_EQ(frame.at(340, 330), 0) << "frame " << n;
        expect_same_picture(run, frame, expected, "pointer-300-frame-" + std::to_string(n));
    }
}

TEST(DotGridRepel, APointerOutsideTheWindowPushesFromMinusOne) {
    EXPECT_EQ(plotted(0, 0, -1, -1), std::pair(71, 71));
    // The same push whether the pointer never came in or has left.
    const char* scripts[] = {"", "at flip 0 mouse move 300 300\nat flip 1 mouse move 700 20\n"};
    for (const char* script : scripts) {
        RunResult run = run_program(TINYDESK_PROGRAM, Settings()
                                                          .set("TINYDESK_FLIPS", "2")
                                                          .set("TINYDESK_CAPTURE_FLIPS", "2")
                                                          .with_script(script));
        ASSERT_EQ(run.exit_code, 0) << run.describe();
        const Picture frame = read_png(run.flip_capture(2));
        ASSERT_TRUE(frame.valid());
        EXPECT_EQ(frame.at(71, 71), red) << script;
        expect_same_picture(run, frame, expected_frame(-1, -1), "outside");
    }
}

TEST(DotGridRepel, UndisturbedTheBorderDotsAreNotPlotted) {
    // Pointer far in the corner: the dots of coordinate 0 and 600 stay off the picture.
    RunResult run = run_program(TINYDESK_PROGRAM, Settings()
                                                      .set("TINYDESK_FLIPS", "2")
                                                      .set("TINYDESK_CAPTURE_FLIPS", "2")
                                                      .with_script("at flip 1 mouse move 599 599\n"));
    ASSERT_EQ(run.exit_code, 0) << run.describe();
    const Picture frame = read_png(run.flip_capture(2));
    ASSERT_TRUE(frame.valid());
    EXPECT_EQ(frame.at(300, 0), 0);
    EXPECT_EQ(frame.at(0, 300), 0);
    EXPECT_EQ(frame.at(10, 10), red);
    EXPECT_EQ(frame.at(590, 10), red);
    expect_same_picture(run, frame, expected_frame(599, 599), "corner");
}

TEST(DotGridRepel, TheCloseRequestEndsItAfterTheFrameItFollows) {
    const RunResult run =
        expect_scripted_end(TINYDESK_PROGRAM, Settings().set("TINYDESK_FLIPS", "5"), {"at flip 2 close\n", 2, "end"});
    expect_window(run, size, size, "0x00C80001");
}

TEST(DotGridRepel, WithoutItsWindowOrScreenItEndsBeforeTheLoop) {
    expect_ends_before_its_loop_without(TINYDESK_PROGRAM, {"window", "screen"});
}
