// strip-text-sway: whole frames against the strips cut from the word drawn
// once, swayed by the kept x and left uncleared, with the purple word written
// before every strip; x keeping to 0 to 32 and back at 0 after 3600 steps;
// the window at (50, 50) and the close request.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "checks.h"
#include "headless_run.h"
#include "picture.h"
#include "strip_text.h"

using namespace tinydesk_test;

TEST(StripTextSway, TheStripsSwayOnTheirTrailsUnderThePurpleWord) {
    const RunResult run = expect_strip_text_frames(TINYDESK_PROGRAM, StripText::sway, {1, 2, 20, 36, 40});
    // The purple word (red 149, green 37, blue 186) shows above the strips.
    const Picture first = read_png(run.flip_capture(1));
    int purple = 0;
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 640; ++x) purple += first.at(x, y) == 0xBA2595;
    EXPECT_GT(purple, 1000);
}

TEST(StripTextSway, TheKeptXStaysBetween0And32AndIsBackAt0After3600Steps) {
    int x = 0, least = 1000, most = -1000;
    for (int step = 1; step <= 7200; ++step) {
        strip_text_place(StripText::sway, step % 3600, 0, x);
        least = std::min(least, x);
        most = std::max(most, x);
        if (step == 3600) {
            EXPECT_EQ(x, 0);
        }
    }
    EXPECT_EQ(least, 0);
    EXPECT_EQ(most, 32);
    EXPECT_EQ(x, 0);
    // The program's own x after 36 frames and 36 more (3636 and 7272 steps), frame by frame.
    expect_strip_text_frames(TINYDESK_PROGRAM, StripText::sway, {36, 72});
}

TEST(StripTextSway, ClosingTheWindowEndsItAfterTheFrameThatPollsIt) {
    expect_scripted_ends(TINYDESK_PROGRAM, 20, {{"at flip 4 close\n", 4, "end"}});
}

TEST(StripTextSway, WithoutItsWindowOrScreenItEndsBeforeTheLoop) {
    expect_ends_before_its_loop_without(TINYDESK_PROGRAM, {"window", "screen"});
}
