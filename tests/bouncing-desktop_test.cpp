// bouncing-desktop: the picture's size and limits on 1024 x 768, 1920 x 1080
// and a 1366-wide desktop, its first position, the turns past the limits
// (clipped at the left and top) with periods of 46 and 68 frames, Escape, and
// the end without its screen or keyboard.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "checks.h"
#include "headless_run.h"
#include "picture.h"

using namespace tinydesk_test;

namespace {
struct Position {
    int frame, x, y;
};

// Runs on a W x H desktop and checks each frame: the desktop's picture at
// width x height with its top-left corner at the position, on black.
void expect_positions(int W, int H, int width, int height, const std::vector<Position>& positions) {
    std::vector<int> frames;
    for (const Position& position : positions) frames.push_back(position.frame);
    const RunResult run = run_program(TINYDESK_PROGRAM, Settings()
                                                            .set("TINYDESK_DESKTOP", std::to_string(W) + "x" +
                                                                                         std::to_string(H) + "x32")
                                                            .set("TINYDESK_FLIPS", std::to_string(frames.back()))
                                                            .set("TINYDESK_CAPTURE_FLIPS", flip_list(frames)));
    ASSERT_EQ(run.exit_code, 0) << run.describe();
    expect_screen(run, W, H, false);
    for (const Position& position : positions) {
        SCOPED_TRACE(::testing::Message() << "frame " << position.frame);
        expect_same_picture(run, read_png(run.flip_capture(position.frame)),
                            zoomed_over_black(desktop_test_pattern, W, H, W, H, position.x, position.y, width, height),
                            "frame-" + std::to_string(position.frame));
    }
}
}  // namespace

TEST(BouncingDesktop, On1024x768ThePictureIs853x640AndBouncesPastTheLimits171And128) {
    // x: 8, 16, ... 176 (frame 22), then 168 down to 0 and -8 (frame 45), 0
    // again at frame 46 and 8 at frame 47: 46 frames. y: 4 ... 132 (frame 33),
    // 128 down to -4 (frame 67), 0, then 4 at frame 69: 68 frames.
    expect_positions(1024, 768, 853, 640,
                     {{1, 8, 4},
                      {22, 176, 88},
                      {23, 168, 92},
                      {33, 88, 132},
                      {34, 80, 128},
                      {45, -8, 84},
                      {46, 0, 80},
                      {47, 8, 76},
                      {67, 168, -4},
                      {68, 176, 0},
                      {69, 168, 4},
                      {93, 8, 100}});
}

TEST(BouncingDesktop, OtherDesktopsGiveTheirOwnSizesAndLimits) {
    // 1920 x 1080: 1600 x 900, limits 320 and 180, so x turns after 328 and y after 184.
    expect_positions(1920, 1080, 1600, 900, {{1, 8, 4}, {41, 328, 164}, {42, 320, 168}, {46, 288, 184}, {47, 280, 180}});
    // 1366 wide: round(1138.33) = 1138 wide, limit round(227.67) = 228, so x turns after 232.
    expect_positions(1366, 768, 1138, 640, {{1, 8, 4}, {29, 232, 116}, {30, 224, 120}});
}

TEST(BouncingDesktop, EscapeEndsItAfterThatFramesFlip) {
    expect_scripted_end(TINYDESK_PROGRAM, Settings().set("TINYDESK_FLIPS", "100"), {"at flip 4 key down 1\n", 5, "end"});
}

TEST(BouncingDesktop, WithoutItsScreenOrKeyboardItEndsBeforeTheLoop) {
    expect_ends_before_its_loop_without(TINYDESK_PROGRAM, {"screen", "keyboard"});
}
