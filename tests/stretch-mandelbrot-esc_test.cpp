// stretch-mandelbrot-esc: the same frames as stretch-mandelbrot (the first two
// pixel by pixel against the escape test and the replayed noise), but it runs
// past 200 frames and ends at the first end test after Escape, with the
// frame being drawn still finished and flipped; the full screen it needs.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "checks.h"
#include "headless_run.h"
#include "picture.h"
#include "tinydesk/random.h"

using namespace tinydesk_test;

namespace {

// A frame at angle a, its noise from the generator's next 307,200 draws.
Picture next_frame(float a) {
    Picture picture = make_picture(640, 480, 0);
    const int k = static_cast<int>(std::nearbyint(std::cos(static_cast<double>(a)) * 200.0));
    for (int x = 0; x < 640; ++x) {
        for (int y = 0; y < 480; ++y) {
            const Colour noise = (tinydesk::random_int(128) + 64) << 16;
            const float cr = static_cast<float>((x - 320.0) / (std::sin(static_cast<double>(a)) * 200.0));
            const float ci = static_cast<float>((y - 240.0) / (std::cos(static_cast<double>(a)) * 200.0));
            picture.set(x, y, stays_in_mandelbrot(cr, ci) ? k + k * 256 + 255 * 65536 : noise);
        }
    }
    return picture;
}

// Seed 3, at most 50 flips, every flip captured.
RunResult expect_scripted_run(const ScriptedEnd& end) {
    return expect_scripted_end(TINYDESK_PROGRAM, Settings().set("TINYDESK_SEED", "3").set("TINYDESK_FLIPS", "50"), end);
}
}  // namespace

// The flips come at the vertical blanks, 1/60 s apart: Escape pressed at
// 40 ms falls in the wait of the third, whose end test then ends the run.
TEST(StretchMandelbrotEsc, EscapeEndsItAfterTheFrameBeingDrawn) {
    const RunResult run = expect_scripted_run({"at ms 40 key down 1\n", 3, "end"});
    EXPECT_EQ(flips_captured(run), 3);

    tinydesk::random_seed(3);
    expect_same_picture(run, read_png(run.flip_capture(1)), next_frame(0.0f), "frame-1");
    expect_same_picture(run, read_png(run.flip_capture(2)), next_frame(0.05f), "frame-2");
}

TEST(StretchMandelbrotEsc, AKeyTappedAndReleasedStillCounts) {
    // Pressed and released before the end test: Windows reports it pressed since the last query.
    const RunResult run = expect_scripted_run({"at flip 5 key tap 1\n", 5, "end"});
    EXPECT_EQ(flips_captured(run), 5);
}

TEST(StretchMandelbrotEsc, OtherKeysChangeNothingAndItRunsPast200Frames) {
    expect_scripted_end(TINYDESK_PROGRAM, Settings().set("TINYDESK_FLIPS", "201").set("TINYDESK_CAPTURE_FLIPS", "201,202"),
                        {"at flip 2 key tap 57\n", 201, "flip limit"});
}

TEST(StretchMandelbrotEsc, WithoutItsScreenItEndsBeforeDrawing) {
    expect_ends_before_its_loop_without(TINYDESK_PROGRAM, {"screen"});
}
