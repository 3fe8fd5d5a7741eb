// strip-text-ripple: whole frames against the strips cut from the word drawn
// once, shifted by the small sine and left uncleared, the vertical shift
// divided as integers; the ranges of the shift; the window at (50, 50) and
// the close request.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "checks.h"
#include "headless_run.h"
#include "picture.h"
#include "strip_text.h"

using namespace tinydesk_test;

TEST(StripTextRipple, TheStripsRippleOnTheirTrails) {
    expect_strip_text_frames(TINYDESK_PROGRAM, StripText::ripple, {1, 2, 13, 36, 40});
}

TEST(StripTextRipple, TheShiftRunsFromMinus4To6AndItsFourFifthsTruncate) {
    // c = round(5 sin t + 1) runs -4 to 6: x from 36 to 46, the rows shifted
    // (20 c) / 25: c = 6 gives 4, c = -4 gives -3 (not -4: toward zero).
    int least_x = 1000, most_x = -1000, least_shift = 1000, most_shift = -1000, unused = 0;
    for (int angle = 0; angle < 3600; ++angle) {
        const StripPlace place = strip_text_place(StripText::ripple, angle, 0, unused);
        least_x = std::min(least_x, place.x);
        most_x = std::max(most_x, place.x);
        least_shift = std::min(least_shift, place.y - 50);
        most_shift = std::max(most_shift, place.y - 50);
    }
    EXPECT_EQ(least_x, 36);
    EXPECT_EQ(most_x, 46);
    EXPECT_EQ(least_shift, -3);
    EXPECT_EQ(most_shift, 4);
}

TEST(StripTextRipple, ClosingTheWindowEndsItAfterTheFrameThatPollsIt) {
    expect_scripted_ends(TINYDESK_PROGRAM, 20, {{"at flip 2 close\n", 2, "end"}});
}

TEST(StripTextRipple, WithoutItsWindowOrScreenItEndsBeforeTheLoop) {
    expect_ends_before_its_loop_without(TINYDESK_PROGRAM, {"window", "screen"});
}
