// auto-paddle-ball: the first frame; the worked path to the top edge after
// 473 frames and on to the right paddle; the bounces at every edge; the
// corner reached after 255,893 frames with its single flash; the background
// fading one level a frame down to black; the left paddle's lag; the ends on
// typed characters and not on Return, Backspace or Shift; the missing screen
// or keyboard.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "checks.h"
#include "headless_run.h"
#include "picture.h"

using namespace tinydesk_test;

namespace {
constexpr Colour white = 0xFFFFFF;

Colour grey(int level) { return level * 0x010101; }

void fill_box(Picture& picture, int x, int y, int width, int height, Colour colour) {
    for (int row = std::max(y, 0); row < std::min(y + height, picture.height); ++row)
        for (int column = std::max(x, 0); column < std::min(x + width, picture.width); ++column)
            picture.set(column, row, colour);
}

// What one frame shows, as worked out by hand from the ball's path.
struct Frame {
    int flip;
    int ball_x, ball_y;    // the ball's centre, rounded
    int left, right;       // the paddles' centres
    int background;        // its grey level
};

Picture expected_frame(const Frame& frame) {
    Picture picture = make_picture(640, 480, grey(frame.background));
    context_disc(picture, frame.ball_x, frame.ball_y, 4, white);
    fill_box(picture, 10, frame.left - 32, 10, 64, white);
    fill_box(picture, 610, frame.right - 32, 10, 64, white);
    return picture;
}

// Runs to the last flip of the list and compares every frame of it.
void expect_frames(const std::vector<Frame>& frames) {
    std::vector<int> flips;
    for (const Frame& frame : frames) flips.push_back(frame.flip);
    RunResult run = run_program(TINYDESK_PROGRAM, Settings()
                                                      .set("TINYDESK_FLIPS", std::to_string(flips.back()))
                                                      .set("TINYDESK_CAPTURE_FLIPS", flip_list(flips)));
    ASSERT_EQ(run.exit_code, 0) << run.describe();
    EXPECT_EQ(exit_reason(run), "flip limit");
    for (const Frame& frame : frames)
        expect_same_picture(run, read_png(run.flip_capture(frame.flip)), expected_frame(frame),
                            "flip-" + std::to_string(frame.flip));
}
}  // namespace

TEST(AutoPaddleBall, TheFirstFramesShowTheBallInTheMiddleAndTheLeftPaddleLagging) {
    // 320.5 and 239.5 round to 320 and 240; in frame 2 the ball is at 239, the
    // left paddle still at the 239.5 before the move, rounded to 240; in frame
    // 3 the ball's 238.5 rounds to the even 238 and the left paddle has 239.
    expect_frames({{1, 320, 240, 240, 240, 0}, {2, 321, 239, 240, 239, 0}, {3, 322, 238, 239, 238, 0}});
    expect_screen(run_program(TINYDESK_PROGRAM, Settings().set("TINYDESK_FLIPS", "1")), 640, 480, false);
}

TEST(AutoPaddleBall, TheWorkedPathBouncesOffTheTopAndTheRightPaddleAndTheLightFades) {
    // y reaches 3.5 after 473 frames at x = 556.5 and turns down: frame 474 is
    // shown on white, then one level less each frame. x reaches 610.5 in frame
    // 581 (y 57.5) and turns left, lit again in frame 582.
    expect_frames({
        {472, 556, 4, 4, 4, 0},
        {473, 556, 4, 4, 4, 0},
        {474, 557, 4, 4, 4, 255},
        {475, 558, 4, 4, 4, 254},
        {476, 558, 5, 4, 5, 253},
        {580, 610, 57, 56, 57, 149},
        {581, 610, 58, 57, 58, 148},
        {582, 610, 58, 58, 58, 255},
        {583, 610, 58, 58, 58, 254},
    });
}

TEST(AutoPaddleBall, TheBallBouncesOffTheBottomAndTheLeftPaddleAndTheFlashEndsAtBlack) {
    // From the right paddle down to y = 476.5 at x = 191.5 in frame 1419,
    // then left to x = 19.5 at y = 304.5 in frame 1763. The light of frame 582
    // is black by frame 837 and stays so.
    expect_frames({
        {836, 483, 185, 184, 185, 1},
        {837, 482, 186, 185, 186, 0},
        {838, 482, 186, 186, 186, 0},
        {1419, 192, 476, 476, 476, 0},
        {1420, 191, 476, 476, 476, 255},
        {1421, 190, 476, 476, 476, 254},
        {1763, 20, 304, 305, 304, 0},
        {1764, 20, 304, 304, 304, 255},
        {1765, 20, 304, 304, 304, 254},
    });
}

TEST(AutoPaddleBall, TheTopRightCornerTurnsTheBallTwiceWithOneFlash) {
    // Frame 255893 finds the ball at (610.5, 3.5) going up and right: the top
    // edge turns it down, the right paddle then left, and the background of
    // the next frame is white once, fading from there.
    expect_frames({
        {255893, 610, 4, 4, 4, 0},
        {255894, 610, 4, 4, 4, 255},
        {255895, 610, 4, 4, 4, 254},
        {255896, 609, 5, 4, 5, 253},
    });
}

TEST(AutoPaddleBall, ATypedCharacterEndsItButReturnBackspaceAndShiftDoNot) {
    expect_scripted_ends(TINYDESK_PROGRAM, 8,
                         {
                             // Escape and A, released after flip 1: seen up by frame 3's examination.
                             {"at flip 1 key tap 1\n", 3, "end"},
                             {"at flip 1 key down 30\nat flip 4 key up 30\n", 5, "end"},
                             {"at flip 1 key tap 28\nat flip 2 key tap 14\nat flip 3 key tap 42\nat flip 4 key tap 54\n", 8,
                              "flip limit"},
                         });
}

TEST(AutoPaddleBall, WithoutItsScreenOrKeyboardItEndsBeforeTheLoop) {
    expect_ends_before_its_loop_without(TINYDESK_PROGRAM, {"screen", "keyboard"});
}
