// desktop-drop: the desktop's picture as a zoomed quad, pixel by pixel, in
// the frames of the zoom, the rest and the fall; the number of frames and the
// end by itself; Escape; odd-sized and portrait desktops.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "checks.h"
#include "headless_run.h"
#include "picture.h"

using namespace tinydesk_test;

namespace {
struct Quad {
    int x, y, width, height;
};

// Where frame k (from 1) shows the picture on a W x H desktop.
Quad frame_quad(int k, int W, int H) {
    if (k <= 32) {
        const int divisor = k <= 31 ? 33 - k : 2;
        return {(W - W / divisor) / 2, (H - H / divisor) / 2, W / divisor, H / divisor};
    }
    const int n = k - 32;
    const int X0 = (W - W / 2) / 2, Y0 = (H - H / 2) / 2;
    return {X0 + (n % 2 == 1 ? 8 : -8), Y0 + 4 * (n - 1), W / 2, H / 2};
}

// The last frame: the one whose fall carries the resting corner past the bottom.
int last_frame(int H) {
    const int Y0 = (H - H / 2) / 2;
    int n = 0;
    while (Y0 + 4 * (n + 1) <= H) ++n;
    return 32 + n;
}

void expect_frame(const RunResult& run, int k, int W, int H, const std::function<Colour(int, int)>& desktop = desktop_test_pattern) {
    const Quad quad = frame_quad(k, W, H);
    expect_same_picture(run, read_png(run.flip_capture(k)),
                        zoomed_over_black(desktop, W, H, W, H, quad.x, quad.y, quad.width, quad.height),
                        "frame-" + std::to_string(k));
}
}  // namespace

TEST(DesktopDrop, OnA1024x768DesktopThePictureGrowsRestsShakesFallsAndEnds) {
    // The worked positions first.
    EXPECT_EQ(frame_quad(1, 1024, 768).x, 496);
    EXPECT_EQ(frame_quad(1, 1024, 768).width, 32);
    EXPECT_EQ(frame_quad(31, 1024, 768).x, 256);
    EXPECT_EQ(frame_quad(31, 1024, 768).y, 192);
    EXPECT_EQ(last_frame(768) - 32, 144);
    EXPECT_EQ(frame_quad(last_frame(768), 1024, 768).y, 764);

    // The last frame shows the picture's top edge 4 pixels above the bottom; there is no frame after it.
    const RunResult run = expect_scripted_end(
        TINYDESK_PROGRAM,
        Settings().set("TINYDESK_FLIPS", "1000").set("TINYDESK_CAPTURE_FLIPS", "1,2,16,30,31,32,33,34,35,175,176,177"),
        {"", 176, "end"});
    expect_screen(run, 1024, 768, false);

    // 32 x 24 at (496, 372), every pixel the desktop's pixel (32 i + 16, 32 j + 16).
    const Picture first = read_png(run.flip_capture(1));
    EXPECT_EQ(first.at(496, 372), desktop_test_pattern(16, 16));
    EXPECT_EQ(first.at(527, 395), desktop_test_pattern(1008, 752));
    EXPECT_EQ(first.at(495, 372), 0);
    EXPECT_EQ(first.at(528, 395), 0);
    for (int k : {1, 2, 16, 30, 31, 32, 33, 34, 35, 175, 176}) expect_frame(run, k, 1024, 768);
    expect_same_picture(run, read_png(run.final_capture()), read_png(run.flip_capture(176)), "final-picture");
}

TEST(DesktopDrop, EscapeHeldFromTheStartEndsItAfterTheFirstFrame) {
    const RunResult run =
        expect_scripted_end(TINYDESK_PROGRAM, Settings().set("TINYDESK_FLIPS", "100"), {"at flip 0 key down 1\n", 1, "end"});
    expect_frame(run, 1, 1024, 768);
}

TEST(DesktopDrop, OnAnOddSizedDesktopTheHalvesTruncate) {
    // 1366 wide: a half-size width of 683 at X0 = 341; the first frame 42 x 24 at (662, 372).
    EXPECT_EQ(frame_quad(31, 1366, 768).width, 683);
    EXPECT_EQ(frame_quad(31, 1366, 768).x, 341);
    EXPECT_EQ(frame_quad(1, 1366, 768).x, 662);
    RunResult run = run_program(TINYDESK_PROGRAM, Settings()
                                                      .set("TINYDESK_DESKTOP", "1366x768x32")
                                                      .set("TINYDESK_FLIPS", "34")
                                                      .set("TINYDESK_CAPTURE_FLIPS", "1,31,33,34"));
    ASSERT_EQ(run.exit_code, 0) << run.describe();
    for (int k : {1, 31, 33, 34}) expect_frame(run, k, 1366, 768);
}

TEST(DesktopDrop, OnAPortraitDesktopTheFallEndsByTheHeightAlone) {
    // A desktop picture of its own, so that what is shown is the desktop's and no pattern of the runtime's.
    constexpr int W = 200, H = 320;
    const Picture desktop = scattered_picture(W, H);
    const TemporaryPng image("desktop-drop-test", desktop);
    const int last = last_frame(H);
    EXPECT_EQ(frame_quad(last, W, H).y, 316);
    const RunResult run = expect_scripted_end(TINYDESK_PROGRAM,
                                              Settings()
                                                  .set("TINYDESK_DESKTOP", "200x320x32")
                                                  .set("TINYDESK_DESKTOP_IMAGE", image.path())
                                                  .set("TINYDESK_FLIPS", "1000")
                                                  .set("TINYDESK_CAPTURE_FLIPS", flip_list(std::vector{1, 31, last, last + 1})),
                                              {"", last, "end"});
    auto pixel = [&](int x, int y) { return desktop.at(x, y); };
    for (int k : {1, 31, last}) expect_frame(run, k, W, H, pixel);
}

TEST(DesktopDrop, WithoutItsScreenItEndsBeforeTheLoop) {
    expect_end_before_the_loop_without(TINYDESK_PROGRAM, "screen");
}
