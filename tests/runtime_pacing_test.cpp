// The pacing contract: where the virtual clock stands after each flip, for
// full and windowed screens, every flip mode and both screen kinds. The
// display refreshes 60 times a second (61,000 ticks of 1/3,660,000 s); the
// beam runs down the desktop's 768 lines (a window's wait) or the full
// screen's own lines (mode 2's wait) once a refresh.
//
// This file is the paced kind; runtime_pacing_immediate_test.cpp builds it
// again as the immediate kind.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "backend/backend.h"
#include "ending.h"
#include "tinydesk/tinydesk.h"
#include "window_record.h"

#ifndef PACING_IMMEDIATE
const tinydesk::ProgramDescription tinydesk::program_description{"runtime_pacing_test", "tests",
                                                                 tinydesk::DrawingVariant::none};
#endif

namespace tinydesk {
namespace {

struct PacingCase {
    const char* name;
    bool windowed;
    int height;       // full screen: 640 x height; windowed: 400 x 400 at (0, height) on the desktop
    int mode;
    int clock_ms;     // the clock at start
    std::vector<Ticks> after_flip;  // the clock after flips 1, 2, 3
};

std::vector<Ticks> run_flips(const PacingCase& c) {
    setenv("TINYDESK_BACKEND", "headless", 1);
    setenv("TINYDESK_CLOCK", std::to_string(c.clock_ms).c_str(), 1);
    stop_backend();
    start_backend();
    screen_init();
    if (c.windowed) {
        window_open(0, 0, c.height, 400, 400, "pacing", 0x00C80000);
        screen_open_windowed(window_get_handle(0), 0, 0, 400, 400, 0, 0, 0);
    } else {
        screen_open(640, c.height, 32, "pacing");
    }
    std::vector<Ticks> times;
    for (std::size_t flip = 0; flip < c.after_flip.size(); ++flip) {
        screen_flip(c.mode);
        times.push_back(backend().now());
    }
    release_screen();
    close_all_windows();
    stop_backend();
    return times;
}

void expect_pacing(const std::vector<PacingCase>& cases) {
    ProgramStart();
    for (const PacingCase& c : cases) EXPECT_EQ(run_flips(c), c.after_flip) << c.name;
}

// Full screens pace by their flip mode alone, whatever the screen's kind:
// mode 0 at once, mode 1 at each vertical blank, mode 2 one flip a refresh,
// at the first millisecond step of the wait that finds the beam within 150
// lines of the bottom (line 330 of 480 is 41,937.5 ticks into the refresh:
// the 12th step, 43,920; line 618 of 768 the 14th step, 51,240).
const std::vector<PacingCase> full_screen_cases = {
    {"full, mode 0", false, 480, 0, 0, {0, 0, 0}},
    {"full, mode 1", false, 480, 1, 0, {61'000, 122'000, 183'000}},
    {"full, mode 1 from 15 ms", false, 480, 1, 15, {61'000, 122'000, 183'000}},
    {"full, mode 2, 480 lines", false, 480, 2, 0, {43'920, 104'920, 165'920}},
    {"full, mode 2, 768 lines", false, 768, 2, 0, {51'240, 112'240, 173'240}},
    // Lines 210 of 360 and 50 of 200 lie just below a step: 216 at the 10th, 60 at the 5th.
    {"full, mode 2, 360 lines", false, 360, 2, 0, {36'600, 97'600, 158'600}},
    {"full, mode 2, 200 lines", false, 200, 2, 0, {18'300, 79'300, 140'300}},
    // Begun with the beam already low: the first flip at once, the next in the next refresh.
    {"full, mode 2, 768 lines from 15 ms", false, 768, 2, 15, {54'900, 112'240, 173'240}},
};

#ifndef PACING_IMMEDIATE
// A paced windowed screen: more than 1/61 s since the previous flip's frame
// wait ended (60,001 ticks), then with a non-zero mode until the beam has
// passed the window's bottom edge (line 760 for a window at y = 360: line
// 761 begins 60,445 ticks into a refresh). The frame wait runs from its own
// end, not from the beam wait's.
TEST(Pacing, PacedScreens) {
    std::vector<PacingCase> cases = full_screen_cases;
    cases.push_back({"windowed, mode 0", true, 360, 0, 0, {60'001, 120'002, 180'003}});
    cases.push_back({"windowed, mode 1", true, 360, 1, 0, {60'445, 121'445, 182'445}});
    cases.push_back({"windowed, mode 2", true, 360, 2, 0, {60'445, 121'445, 182'445}});
    // A window higher up: the beam has passed its bottom edge (line 184 + 400) already.
    cases.push_back({"windowed high up, mode 1", true, 184, 1, 0, {60'001, 120'002, 180'003}});
    expect_pacing(cases);
}
#else
// An immediate windowed screen has no frame-rate wait: mode 0 shows at once,
// any other mode at the next vertical blank.
TEST(Pacing, ImmediateScreens) {
    std::vector<PacingCase> cases = full_screen_cases;
    cases.push_back({"windowed, mode 0", true, 360, 0, 0, {0, 0, 0}});
    cases.push_back({"windowed, mode 1", true, 360, 1, 0, {61'000, 122'000, 183'000}});
    cases.push_back({"windowed, mode 2", true, 360, 2, 0, {61'000, 122'000, 183'000}});
    expect_pacing(cases);
}
#endif

}  // namespace
}  // namespace tinydesk
