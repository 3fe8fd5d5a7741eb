// notched-fractal-curve: the worked points and extents on the window's picture,
// the curve's points worked out here from its recursion
// against the window's last picture, the wait for the close request, and the
// window that cannot be opened.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <utility>
#include <vector>

#include "checks.h"
#include "headless_run.h"
#include "picture.h"

using namespace tinydesk_test;

namespace {
constexpr Colour blue = 0xFF0000;
using Point = std::pair<int, int>;

int nearest(double value) { return static_cast<int>(std::nearbyint(value)); }

// The recursion with f32 pen, lengths and angles, each statement evaluated
// in double precision, collecting the plotted points in order.
void curve(float x, float y, float len, float angle, std::vector<Point>& points) {
    if (!(len > 1.0f)) {
        points.emplace_back(nearest(x), nearest(y));
        return;
    }
    const float quarter = static_cast<float>(len / 4.0);
    curve(x, y, quarter, angle, points);
    const float a0 = angle;
    const float s = static_cast<float>(std::sin(static_cast<double>(angle)));
    const float c = static_cast<float>(std::cos(static_cast<double>(angle)));
    x = static_cast<float>(x + static_cast<double>(s) * quarter);
    y = static_cast<float>(y + static_cast<double>(c) * quarter);
    angle = static_cast<float>(angle + static_cast<double>(-1.5707963705062866f));
    curve(x, y, quarter, angle, points);
    x = static_cast<float>(x + std::sin(static_cast<double>(angle)) * quarter);
    y = static_cast<float>(y + std::cos(static_cast<double>(angle)) * quarter);
    angle = static_cast<float>(angle + static_cast<double>(2.356194496154785f));
    const float diagonal = static_cast<float>(len / 2.0 * std::sqrt(2.0));
    curve(x, y, diagonal, angle, points);
    x = static_cast<float>(x + std::sin(static_cast<double>(angle)) * diagonal);
    y = static_cast<float>(y + std::cos(static_cast<double>(angle)) * diagonal);
    const double turned = angle + static_cast<double>(-2.3620996475219727f);
    curve(x, y, quarter, static_cast<float>(turned), points);
    curve(static_cast<float>(x + std::sin(turned) * quarter), static_cast<float>(y + std::cos(turned) * quarter), quarter,
          a0, points);
}

const std::vector<Point>& curve_points() {
    static const std::vector<Point> points = [] {
        std::vector<Point> all;
        curve(10.0f, 250.0f, 750.0f, 1.5707963705062866f, all);
        return all;
    }();
    return points;
}

// The window's picture holds the curve's pixels in blue and nothing else blue.
void expect_the_curve(const Picture& picture) {
    ASSERT_EQ(picture.width, 800);
    ASSERT_EQ(picture.height, 500);
    const std::set<Point> pixels(curve_points().begin(), curve_points().end());
    int wrong = 0, blue_pixels = 0;
    for (int y = 0; y < 500; ++y) {
        for (int x = 0; x < 800; ++x) {
            const bool is_blue = picture.at(x, y) == blue;
            blue_pixels += is_blue;
            if (is_blue != pixels.contains({x, y}) && ++wrong <= 5) {
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << std::hex << picture.at(x, y);
            }
        }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(blue_pixels, 30522);
}
}  // namespace

TEST(NotchedFractalCurve, TheWindowShowsTheWorkedPoints) {
    // 30,522 distinct blue pixels (of the 167,377 points plotted), from x 10 to
    // 758 and y 62 to 438; the first points (10, 250), (11, 250), (11, 251),
    // the last (758, 250), two pixels short of 760.
    RunResult run = run_program(TINYDESK_PROGRAM, Settings().with_script("at ms 10 close\n"));
    ASSERT_EQ(run.exit_code, 0) << run.describe();
    const Picture picture = read_png(run.final_capture());
    ASSERT_TRUE(picture.valid()) << run.describe();
    int count = 0, left = 800, right = -1, top = 500, bottom = -1;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            if (picture.at(x, y) != blue) continue;
            ++count;
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
        }
    EXPECT_EQ(count, 30522);
    EXPECT_EQ(left, 10);
    EXPECT_EQ(right, 758);
    EXPECT_EQ(top, 62);
    EXPECT_EQ(bottom, 438);
    for (const Point& p : {Point(10, 250), Point(11, 250), Point(11, 251), Point(758, 250)})
        EXPECT_EQ(picture.at(p.first, p.second), blue) << p.first << "," << p.second;
    for (const Point& p : {Point(759, 250), Point(760, 250), Point(9, 250)})
        EXPECT_NE(picture.at(p.first, p.second), blue) << p.first << "," << p.second;
}

TEST(NotchedFractalCurve, TheCurveStaysUntilTheCloseRequest) {
    // Other input is ignored; the close request ends it, and one made before
    // the drawing is taken only once the whole curve is drawn.
    for (const char* script : {"at ms 5 mouse move 20 20\n"
                               "at ms 6 mouse down 1\n"
                               "at ms 7 key tap 30\n"
                               "at ms 10 close\n",
                               "at ms 0 close\n"}) {
        RunResult run = run_program(TINYDESK_PROGRAM, Settings().with_script(script));
        ASSERT_EQ(run.exit_code, 0) << run.describe();
        ASSERT_NO_FATAL_FAILURE(expect_window(run, 800, 500, "0x00C80001", "Fractale"));
        EXPECT_EQ(run.first_event("window_open")->number("number"), 0);
        EXPECT_EQ(exit_reason(run), "end") << script;
        expect_the_curve(read_png(run.final_capture()));
    }
}

TEST(NotchedFractalCurve, WithoutACloseRequestItWaitsForEver) {
    RunResult run = run_program(TINYDESK_PROGRAM);
    ASSERT_EQ(run.exit_code, 0) << run.describe();
    EXPECT_EQ(exit_reason(run), "endless wait");
    expect_the_curve(read_png(run.final_capture()));
}

TEST(NotchedFractalCurve, AWindowThatCannotBeOpenedEndsItAtOnce) {
    // Had it gone on to wait, the run would end as an endless wait.
    const RunResult run = expect_end_before_the_loop_without(TINYDESK_PROGRAM, "window");
    EXPECT_FALSE(std::filesystem::exists(run.final_capture()));
}
