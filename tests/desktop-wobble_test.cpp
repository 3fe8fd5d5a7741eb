// desktop-wobble: the corners of the first frame and of the frame near pi/2
// (black outside the quad, the texel each covered pixel shows), the 79-frame
// cycle of the phase, Escape, another desktop's own picture, and the end
// without its screen or keyboard.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "checks.h"
#include "headless_run.h"
#include "picture.h"

using namespace tinydesk_test;

namespace {
struct Texel {
    int x, y;              // a screen pixel
    int source_x, source_y;  // the desktop pixel it shows; -1: black
};

void expect_texels(const Picture& frame, std::initializer_list<Texel> texels) {
    for (const Texel& texel : texels) {
        const Colour expected = texel.source_x < 0 ? 0 : desktop_test_pattern(texel.source_x, texel.source_y);
        EXPECT_EQ(frame.at(texel.x, texel.y), expected) << "pixel " << texel.x << "," << texel.y;
    }
}

// How many pixels of row y are black.
int black_in_row(const Picture& frame, int y) {
    int black = 0;
    for (int x = 0; x < frame.width; ++x) black += frame.at(x, y) == 0;
    return black;
}
}  // namespace

TEST(DesktopWobble, TheFirstFrameShiftsTheTopEdgeAndTheCycleHas79Frames) {
    const RunResult run = run_program(
        TINYDESK_PROGRAM, Settings().set("TINYDESK_FLIPS", "81").set("TINYDESK_CAPTURE_FLIPS", "1,2,21,79,80,81"));
    ASSERT_EQ(run.exit_code, 0) << run.describe();
    expect_screen(run, 1024, 768, false);
    ASSERT_NE(run.first_event("screen_open"), nullptr);
    EXPECT_EQ(run.first_event("screen_open")->text("title"), "F");

    // t = 0: corners (50, 50), (1074, 50), (1024, 768), (0, 768). Row y's
    // left edge lies at x = 50 - 50 (y + 0.5 - 50) / 718; a pixel shows the
    // desktop's pixel (floor(x + 0.5 - edge), floor((y + 0.5 - 50) 768 / 718)).
    const Picture first = read_png(run.flip_capture(1));
    for (int y = 0; y < 50; ++y) ASSERT_EQ(black_in_row(first, y), 1024) << "row " << y;
    // Edge at 49.97: pixel 49's centre is outside, and pixel 50 shows the desktop's black (0, 0).
    EXPECT_EQ(black_in_row(first, 50), 51);
    EXPECT_EQ(black_in_row(first, 409), 25);   // edge at 24.97
    EXPECT_EQ(black_in_row(first, 767), 0);    // edge at 0.03
    expect_texels(first, {{0, 0, -1, -1},
                          {49, 50, -1, -1},
                          {50, 50, 0, 0},
                          {1023, 50, 973, 0},
                          {100, 409, 75, 384},
                          {512, 384, 485, 357},
                          {0, 767, 0, 767},
                          {1023, 767, 1023, 767}});

    // t = 1.6 (20 steps), just past pi/2: the top edge almost in place
    // (-1.46, 0.04) to (1022.54, 0.04), the bottom edge 50 pixels right,
    // (49.98, 766.54) to (1073.98, 766.54).
    const Picture near_half_pi = read_png(run.flip_capture(21));
    EXPECT_EQ(black_in_row(near_half_pi, 0), 1);    // the right end at 1022.54 leaves out pixel 1023
    EXPECT_EQ(black_in_row(near_half_pi, 767), 1024);  // below the bottom edge
    expect_texels(near_half_pi, {{0, 0, 1, 0},
                                 {1023, 0, -1, -1},
                                 {45, 700, -1, -1},
                                 {46, 700, 0, 701},
                                 {512, 384, 488, 385},
                                 {0, 767, -1, -1}});

    // After 79 steps the phase passes 2 pi and starts again at 0: frame 80 is frame 1.
    expect_same_picture(run, read_png(run.flip_capture(80)), first, "frame-80");
    const Picture before_wrap = read_png(run.flip_capture(79));
    EXPECT_NE(before_wrap.at(100, 409), first.at(100, 409));
    expect_same_picture(run, read_png(run.flip_capture(81)), read_png(run.flip_capture(2)), "frame-81");
}

TEST(DesktopWobble, EscapeEndsItAfterThatFramesFlipAndDelay) {
    // Each flip waits for a vertical blank (every 16.67 ms) and is followed by
    // 16 ms of delay: the third frame's delay ends at 50 + 16 ms.
    const RunResult run =
        expect_scripted_end(TINYDESK_PROGRAM, Settings().set("TINYDESK_FLIPS", "100"), {"at flip 2 key down 1\n", 3, "end"});
    EXPECT_EQ(run.events("exit").back()->number("ms"), 66);
}

TEST(DesktopWobble, AnotherDesktopShowsItsOwnPicture) {
    // A 640 x 480 desktop of its own, each pixel a colour of its own.
    constexpr int W = 640, H = 480;
    const Picture desktop = scattered_picture(W, H);
    const TemporaryPng image("desktop-wobble-test", desktop);
    const RunResult run = run_program(TINYDESK_PROGRAM, Settings()
                                                            .set("TINYDESK_DESKTOP", "640x480x32")
                                                            .set("TINYDESK_DESKTOP_IMAGE", image.path())
                                                            .set("TINYDESK_FLIPS", "1")
                                                            .set("TINYDESK_CAPTURE_FLIPS", "1"));
    ASSERT_EQ(run.exit_code, 0) << run.describe();
    expect_screen(run, W, H, false);
    // Corners (50, 50), (690, 50), (640, 480), (0, 480): the top row's pixels
    // from 50 show the picture's first row from 0; the last row starts at 0.
    const Picture frame = read_png(run.flip_capture(1));
    EXPECT_EQ(frame.at(49, 50), 0);
    for (int x = 50; x < W; ++x) ASSERT_EQ(frame.at(x, 50), desktop.at(x - 50, 0)) << x;
    EXPECT_EQ(frame.at(0, 479), desktop.at(0, 479));
    EXPECT_EQ(frame.at(639, 479), desktop.at(639, 479));
}

TEST(DesktopWobble, WithoutItsScreenOrKeyboardItEndsBeforeTheLoop) {
    expect_ends_before_its_loop_without(TINYDESK_PROGRAM, {"screen", "keyboard"});
}
