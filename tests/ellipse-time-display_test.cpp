// ellipse-time-display: every timer message draws two ellipses and the panel
// with the date and the time taken before the wait; other events only flip,
// and one just before a timer message takes the time afresh; the close
// request ends it without a flip; the ellipses' extents by the single-state
// rule; the window, its screen, and the ends without either.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "checks.h"
#include "headless_run.h"
#include "picture.h"
#include "tinydesk/tinydesk.h"

using namespace tinydesk_test;

namespace {
const std::string program = TINYDESK_PROGRAM;
constexpr Colour grey = 0xBBBBBB;
// 2026-03-07 21:45:58 as the local clock reads it.
constexpr std::int64_t start_date = 1'772'919'958;

RunResult run_for(int ms, const std::string& script = "", std::int64_t date = start_date) {
    return run_program(program, Settings()
                                    .set("TINYDESK_MS", std::to_string(ms))
                                    .set("TINYDESK_DATE", std::to_string(date))
                                    .set("TINYDESK_CAPTURE_FLIPS", "all")
                                    .with_script(script));
}

// The panel as the runtime's own drawing makes it: the white box and the two
// lines at (40, 30) and (40, 50) in the drawing's start state.
Picture expected_panel(const std::string& date, const std::string& time) {
    using namespace tinydesk;
    static const bool started = [] {
        setenv("TINYDESK_BACKEND", "headless", 1);
        ProgramStart();
        return true;
    }();
    (void)started;
    image_create(0, 200, 100, 32);
    draw_begin(image_get_canvas(0));
    draw_box(40, 30, 120, 37, 0xFFFFFF);
    draw_put_text(40, 30, " Date: " + date);
    draw_put_text(40, 50, " Time: " + time + " ");
    Picture panel = make_picture(120, 37, 0);
    for (int y = 0; y < 37; ++y)
        for (int x = 0; x < 120; ++x) panel.set(x, y, draw_get_pixel(40 + x, 30 + y));
    draw_end();
    return panel;
}

Picture panel_of(const Picture& flip) {
    Picture panel = make_picture(120, 37, 0);
    for (int y = 0; y < 37; ++y)
        for (int x = 0; x < 120; ++x) panel.set(x, y, flip.at(40 + x, 30 + y));
    return panel;
}

void expect_panel(const RunResult& run, int flip, const std::string& date, const std::string& time) {
    expect_same_picture(run, panel_of(read_png(run.flip_capture(flip))), expected_panel(date, time),
                        "panel-" + std::to_string(flip));
}

TEST(EllipseTimeDisplay, EachSecondShowsTheDateAndTheTimeTakenBeforeTheWait) {
    const RunResult run = run_for(3500);
    ASSERT_EQ(run.exit_code, 0) << run.describe();
    EXPECT_EQ(exit_reason(run), "time limit");
    EXPECT_EQ(flips_captured(run), 3);
    // The first time is taken at the start, each later one right after the
    // flip before it: the picture of a second is a second old.
    expect_panel(run, 1, "07/03/2026", "21:45:58");
    expect_panel(run, 2, "07/03/2026", "21:45:59");
    expect_panel(run, 3, "07/03/2026", "21:46:00");
    // The day comes first, the year in four digits, the hours from 00 to 23.
    const RunResult new_year = run_for(2500, "", 1'767'225'599);
    expect_panel(new_year, 1, "31/12/2025", "23:59:59");
    expect_panel(new_year, 2, "01/01/2026", "00:00:00");
}

TEST(EllipseTimeDisplay, OtherEventsOnlyFlipAndTakeTheTimeAfresh) {
    // Until the first timer message the picture is plain grey.
    const RunResult early = run_for(900, "at ms 500 resize 400 200\n");
    ASSERT_EQ(flips_captured(early), 1);
    expect_same_picture(early, read_png(early.flip_capture(1)), make_picture(200, 100, grey), "grey");
    // A resize as the second timer message comes due, and taken before it:
    // its flip shows the picture as it was, and the time is taken afresh
    // after that flip, no longer a second old.
    const RunResult run = run_for(2500, "at ms 2000 resize 400 200\n");
    ASSERT_EQ(flips_captured(run), 3);
    expect_same_picture(run, read_png(run.flip_capture(2)), read_png(run.flip_capture(1)), "resize-flip");
    expect_panel(run, 3, "07/03/2026", "21:46:00");
    // The drawing stays 200 x 100, stretched to the window.
    EXPECT_EQ(read_png(run.flip_capture(3)).width, 200);
}

TEST(EllipseTimeDisplay, TheCloseRequestEndsItWithoutAFlip) {
    const RunResult run = run_for(10'000, "at ms 2500 close\n");
    ASSERT_EQ(run.exit_code, 0) << run.describe();
    EXPECT_EQ(exit_reason(run), "end");
    EXPECT_EQ(flips_captured(run), 2);
    EXPECT_EQ(run.first_event("exit")->number("ms"), 2500);
}

// The second ellipse of the first second, as the program draws its numbers.
struct Ellipse {
    int x, y, rx, ry;
    Colour colour;
};
Ellipse second_ellipse(std::uint32_t seed) {
    tinydesk::random_seed(seed);
    Ellipse ellipse{};
    for (int n = 0; n < 2; ++n) {
        int a = tinydesk::random_int(24);
        const int b = tinydesk::random_int(18);
        const int c = tinydesk::random_int(200 - a);
        const int d = tinydesk::random_int(170 - b);
        const int e = tinydesk::random_int(255);
        a = tinydesk::random_int(255);
        const int f = tinydesk::random_int(255);
        ellipse = {a, b, c, d, f | a << 8 | e << 16};
    }
    return ellipse;
}

TEST(EllipseTimeDisplay, TheEllipsesCoverTheirExtentsWithoutTheRightAndBottomEdge) {
    // Seeds with the second ellipse's centre on the screen, and one right of it.
    std::vector<std::uint32_t> seeds = {1, 2, 3};
    for (std::uint32_t seed = 4; seed < 500; ++seed) {
        const Ellipse e = second_ellipse(seed);
        if (e.x > 199 && e.x - e.rx < 199) {
            seeds.push_back(seed);
            break;
        }
    }
    ASSERT_EQ(seeds.size(), 4u);
    for (const std::uint32_t seed : seeds) {
        const Ellipse e = second_ellipse(seed);
        const RunResult run = run_program(
            program, Settings().set("TINYDESK_MS", "1500").set("TINYDESK_SEED", std::to_string(seed)).set(
                         "TINYDESK_CAPTURE_FLIPS", "1"));
        const Picture flip = read_png(run.flip_capture(1));
        ASSERT_TRUE(flip.valid()) << run.describe();
        // Drawn last, it shows whole but where the panel lies over it: its
        // pixels fill (x - rx, y - ry) to (x + rx, y + ry) without the right
        // and bottom edge, cut to the screen.
        int left = 200, right = -1, top = 100, bottom = -1;
        for (int y = 0; y < 100; ++y) {
            for (int x = 0; x < 200; ++x) {
                if (flip.at(x, y) != e.colour) continue;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
        EXPECT_EQ(left, std::max(0, e.x - e.rx)) << "seed " << seed;
        EXPECT_EQ(right, std::min(199, e.x + e.rx - 1)) << "seed " << seed;
        EXPECT_EQ(top, std::max(0, e.y - e.ry)) << "seed " << seed;
        EXPECT_EQ(bottom, std::min(99, e.y + e.ry - 1)) << "seed " << seed;
    }
}

TEST(EllipseTimeDisplay, ItsWindowAndScreen) {
    const RunResult run = run_for(100);
    expect_window(run, 200, 100, "0x00CC0001", "Timeglyph");
    expect_screen(run, 200, 100, true);
    expect_ends_before_its_loop_without(program, {"window", "screen"});
}

}  // namespace
