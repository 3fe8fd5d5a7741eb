// wave-ribbon: the palette's worked entries, the first two frames pixel for
// pixel against the ribbon's formulas on a 1024 x 768 desktop (rows 1, 2 and
// 767 as worked), the right button as the only exit, the missing window or
// screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "checks.h"
#include "headless_run.h"
#include "picture.h"
#include "tinydesk/arith.h"

using namespace tinydesk_test;
using tinydesk::round_to_int;

namespace {
constexpr int W = 1024, H = 768;

Colour rgb(int red, int green, int blue) { return red + green * 256 + blue * 65536; }

std::vector<Colour> make_palette() {
    std::vector<Colour> palette(501);
    float p = 0;
    for (int k = 0; k <= 500; ++k) {
        p = static_cast<float>(p + double{6.2831855f} / 500);
        palette[k] = rgb(round_to_int(std::fabs(std::cos(p + double{2.0943952f}) * 255.0)),
                         round_to_int(std::fabs(std::cos(p + double{1.0471976f}) * 255.0)),
                         round_to_int(std::fabs(std::cos(double{p}) * 255.0)));
    }
    return palette;
}

struct Row {
    int u, index, m, x;
    float amp;
};

// The ribbon's state, carried from row to row and frame to frame.
struct Ribbon {
    std::vector<Colour> palette = make_palette();
    int u = 0, v = 0, m = 0;
    int u_start = 0, v_start = 0;  // u and v as the frame's first step leaves them
    float p = 0, amp = 120.0f, speed = 2.0f;
    std::vector<Row> rows;

    Picture frame() {
        Picture picture = make_picture(W, H, 0);
        rows.assign(H, Row{});
        u = round_to_int(u + std::cos(double{3.6f}));
        v = round_to_int(v + std::sin(double{36.0f}));
        u_start = u;
        v_start = v;
        p = static_cast<float>(75.0 + 75.0 * std::sin((m + u) / (500 + std::sin(m / 100.0) * 100)));
        for (int y = 1; y <= H - 1; ++y) {
            u = round_to_int(std::cos((y + v) / (std::cos(y / 100.0) * 100 + 300.0)) * 150.0);
            const int index = std::abs(round_to_int(double{p} + u)) % 500;
            amp = static_cast<float>(double{amp} + speed);
            if (amp > 120.0f) speed = -speed;
            if (amp < -120.0f) speed = 0.001f;
            m = round_to_int(std::sin((p + y * double{0.3f} * 10.0) * double{0.0174533f}) * amp + W / 2 - 300.0);
            const int x = round_to_int(std::sin((p + y * double{0.3f} * 3.0) * double{0.0174533f}) * amp + m);
            rows[y] = {u, index, m, x, amp};
            for (int px = x; px < x + 500; ++px) picture.set(px, y, palette[index]);
        }
        return picture;
    }
};

// A run of `flips` flips, each captured, on a desktop of that mode.
RunResult run_on_desktop(const std::string& desktop, int flips) {
    return run_program(TINYDESK_PROGRAM, Settings()
                                             .set("TINYDESK_DESKTOP", desktop)
                                             .set("TINYDESK_FLIPS", std::to_string(flips))
                                             .set("TINYDESK_CAPTURE_FLIPS", "all"));
}
}  // namespace

TEST(WaveRibbon, ThePalettesWorkedEntriesShowInTheRowsThatUseThem) {
    // The worked entries are looked for in the rows of the first frames whose
    // index names them. Entry 300 needs p and u both at their top, and 500 is
    // never read: no frame shows them.
    struct Entry {
        int index;
        Colour colour;
    } entries[] = {{0, rgb(130, 125, 255)}, {100, rgb(249, 173, 76)}, {225, rgb(56, 187, 243)}};
    constexpr int frames = 8;
    const RunResult run = run_on_desktop("1024x768x32", frames);
    ASSERT_EQ(run.exit_code, 0) << run.describe();
    Ribbon ribbon;
    std::vector<bool> seen(std::size(entries), false);
    for (int flip = 1; flip <= frames; ++flip) {
        ribbon.frame();
        const Picture shown = read_png(run.flip_capture(flip));
        ASSERT_TRUE(shown.valid()) << run.describe();
        for (int y = 1; y < H; ++y) {
            for (std::size_t e = 0; e < std::size(entries); ++e) {
                if (ribbon.rows[y].index != entries[e].index) continue;
                seen[e] = true;
                EXPECT_EQ(shown.at(std::clamp(ribbon.rows[y].x + 250, 0, W - 1), y), entries[e].colour)
                    << "entry " << entries[e].index << ", flip " << flip << ", row " << y;
            }
        }
    }
    for (std::size_t e = 0; e < std::size(entries); ++e)
        EXPECT_TRUE(seen[e]) << "no row of the first " << frames << " frames shows entry " << entries[e].index;
}

TEST(WaveRibbon, TheFirstTwoFramesFollowTheWorkedRows) {
    Ribbon ribbon;
    const Picture first = ribbon.frame();
    // The model against the worked rows of the first frame.
    EXPECT_EQ(ribbon.u_start, -1);
    EXPECT_EQ(ribbon.v_start, -1);
    EXPECT_EQ(ribbon.p, 74.8499984741211f);
    const Row one = ribbon.rows[1], two = ribbon.rows[2], last = ribbon.rows[767];
    EXPECT_EQ(one.u, 150);
    EXPECT_EQ(one.index, 225);
    EXPECT_EQ(one.amp, 122.0f);
    EXPECT_EQ(one.m, 331);
    EXPECT_EQ(one.x, 449);
    EXPECT_EQ(two.amp, 120.0f);
    EXPECT_EQ(two.m, 330);
    EXPECT_EQ(two.x, 447);
    EXPECT_EQ(last.u, -111);
    EXPECT_EQ(last.index, 36);
    EXPECT_NEAR(last.amp, -121.35635f, 0.00001f);
    EXPECT_EQ(last.m, 283);
    EXPECT_EQ(last.x, 197);
    // amp falls to -122 in row 123, which turns the speed to +0.001.
    EXPECT_EQ(ribbon.rows[123].amp, -122.0f);
    EXPECT_EQ(ribbon.rows[124].amp, -121.999f);
    const Picture second = ribbon.frame();
    EXPECT_EQ(ribbon.u_start, -112);
    EXPECT_EQ(ribbon.v_start, -2);
    EXPECT_NEAR(ribbon.p, 98.75203f, 0.00001f);

    const RunResult run = run_on_desktop("1024x768x32", 2);
    ASSERT_EQ(run.exit_code, 0) << run.describe();
    expect_window(run, W, H, "0x80C80001");

    const Picture frame = read_png(run.flip_capture(1));
    ASSERT_TRUE(frame.valid());
    // Row 1 covers 449 to 948 in palette colour 225; row 0 stays black.
    EXPECT_EQ(frame.at(448, 1), 0);
    EXPECT_EQ(frame.at(449, 1), rgb(56, 187, 243));
    EXPECT_EQ(frame.at(948, 1), rgb(56, 187, 243));
    EXPECT_EQ(frame.at(949, 1), 0);
    EXPECT_EQ(frame.at(446, 2), 0);
    EXPECT_EQ(frame.at(447, 2), frame.at(946, 2));
    EXPECT_EQ(frame.at(197, 767), ribbon.palette[36]);
    EXPECT_EQ(frame.at(696, 767), ribbon.palette[36]);
    EXPECT_EQ(frame.at(697, 767), 0);
    for (int x = 0; x < W; ++x) ASSERT_EQ(frame.at(x, 0), 0) << "row 0 at " << x;
    expect_same_picture(run, frame, first, "frame-1");
    expect_same_picture(run, read_png(run.flip_capture(2)), second, "frame-2");
}

TEST(WaveRibbon, OnlyTheRightButtonEndsItAfterAFlip) {
    expect_scripted_ends(TINYDESK_PROGRAM, 6,
                         {
                             // Pressed after flip 3: seen by frame 4's examination, tested after its flip.
                             {"at flip 3 mouse down 2\n", 4, "end"},
                             // A click that begins and ends between two examinations is missed.
                             {"at flip 2 mouse down 2\nat flip 2 mouse up 2\n", 6, "flip limit"},
                             // The close box, the left button and resizing do nothing.
                             {"at flip 1 close\nat flip 2 mouse down 1\nat flip 3 resize 640 480\n", 6, "flip limit"},
                         });
}

TEST(WaveRibbon, TheWindowTakesTheDesktopsSize) {
    const RunResult run = run_on_desktop("800x600x32", 1);
    ASSERT_EQ(run.exit_code, 0) << run.describe();
    expect_window(run, 800, 600, "0x80C80001");
    const Picture frame = read_png(run.flip_capture(1));
    EXPECT_EQ(frame.width, 800);
    EXPECT_EQ(frame.height, 600);
}

TEST(WaveRibbon, WithoutItsWindowOrScreenItEndsBeforeTheLoop) {
    expect_ends_before_its_loop_without(TINYDESK_PROGRAM, {"window", "screen"});
}
