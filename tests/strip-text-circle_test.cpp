// strip-text-circle: whole frames against the strips cut from the word drawn
// once and placed on their circle (angles running on 101 a frame, 3599
// followed by 0, strips above the screen cut off, strip 100 black), the word's
// cyan in the strips, the window at (50, 50), the ranges of x and y, and the
// close request.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "checks.h"
#include "headless_run.h"
#include "picture.h"
#include "strip_text.h"

using namespace tinydesk_test;

TEST(StripTextCircle, EveryFrameShowsTheStripsOnTheirCircleOnBlack) {
    // Frame 36 (from 1) runs the angle from 3536 over 3599 to 0 and on to 36;
    // frame 75 starts at angle 275, three quarters round: its first strips lie
    // above the screen (strip 0 at y = -9) and are cut off.
    expect_strip_text_frames(TINYDESK_PROGRAM, StripText::circle, {1, 2, 25, 36, 37, 40, 75});
    int unused = 0;
    EXPECT_EQ(strip_text_place(StripText::circle, strip_text_angle(74, 0), 0, unused).y, -9);
}

TEST(StripTextCircle, TheStripsKeepToTheirRangesAndTheWordIsCyan) {
    // Over a whole turn of the counter: x from 31 to 131, y from -9 to 191.
    int least_x = 1000, most_x = -1000, least_y = 1000, most_y = -1000, sway = 0;
    for (int angle = 0; angle < 3600; ++angle) {
        for (int strip : {0, 100}) {
            const StripPlace place = strip_text_place(StripText::circle, angle, strip, sway);
            least_x = std::min(least_x, place.x);
            most_x = std::max(most_x, place.x);
            least_y = std::min(least_y, place.y);
            most_y = std::max(most_y, place.y);
        }
    }
    EXPECT_EQ(least_x, 31);
    EXPECT_EQ(most_x, 131);
    EXPECT_EQ(least_y, -9);
    EXPECT_EQ(most_y, 191);
    EXPECT_EQ(strip_text_angle(0, 0), 1);
    EXPECT_EQ(strip_text_angle(35, 63), 3599);
    EXPECT_EQ(strip_text_angle(35, 64), 0);

    // The word's picture: cyan ink on black, nothing else, and enough of it.
    const Picture& word = strip_text_word();
    int cyan = 0, other = 0;
    for (int y = 0; y < word.height; ++y)
        for (int x = 0; x < word.width; ++x) {
            const Colour pixel = word.at(x, y);
            cyan += pixel == 0xFFFF00;
            other += pixel != 0xFFFF00 && pixel != 0;
        }
    EXPECT_GT(cyan, 2000);
    EXPECT_EQ(other, 0);
}

TEST(StripTextCircle, ClosingTheWindowEndsItAfterTheFrameThatPollsIt) {
    expect_scripted_ends(TINYDESK_PROGRAM, 20, {{"at flip 3 close\n", 3, "end"}, {"at flip 0 close\n", 1, "end"}});
}

TEST(StripTextCircle, WithoutItsWindowOrScreenItEndsBeforeTheLoop) {
    expect_ends_before_its_loop_without(TINYDESK_PROGRAM, {"window", "screen"});
}
