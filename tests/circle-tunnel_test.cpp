// circle-tunnel: the worked circles at t = 0 and t = 1000 and the first
// frame pixel for pixel at those tick counts and at one past 2^31 ms; the
// end on a released key that types a character, and not on Return,
// Backspace or Shift; the missing keyboard or screen.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "checks.h"
#include "headless_run.h"
#include "picture.h"
#include "tinydesk/arith.h"

using namespace tinydesk_test;
using tinydesk::round_to_int;

namespace {
constexpr int width = 1024, height = 768;

struct Circle {
    int x, y, radius;
    Colour colour;
};

std::vector<Circle> tunnel(std::int32_t t) {
    std::vector<Circle> circles;
    const double R = std::cos(t / 500.0) * 512.0 + 1024.0;
    for (int b = 1; b <= 20; ++b) {
        const double ox = b * 2.0 * std::cos(t / 1250.0), oy = b * 4.0 * std::sin(t / 550.0);
        circles.push_back({round_to_int(ox + 512.0), round_to_int(oy + 384.0), round_to_int((R + 1024.0) / b),
                           (255 - b * 255 / 20) * 65536});
    }
    return circles;
}

// Context-variant discs, 2r + 1 across, each over the one before.
Picture expected_frame(std::int32_t t) {
    Picture picture = make_picture(width, height, 0x123456);
    for (const Circle& c : tunnel(t)) context_disc(picture, c.x, c.y, c.radius, c.colour);
    return picture;
}

}  // namespace

TEST(CircleTunnel, TheWorkedCirclesShowInTheFirstFrame) {
    struct Pixel {
        int x, y;
        Colour colour;  // -1: anything but black
    };
    struct Case {
        const char* clock;
        std::vector<Pixel> pixels;
    };
    const Case cases[] = {
        // t = 0: circle 20 at (552, 384), radius 128, black; circle 10 at
        // (532, 384), radius 256, blue 128, whose left edge shows at x = 276
        // next to circle 9's blue 141.
        {"0",
         {{552, 384, 0}, {424, 384, 0}, {680, 384, 0}, {552, 256, 0}, {552, 512, 0},
          {423, 384, -1}, {681, 384, -1}, {552, 255, -1}, {552, 513, -1},
          {276, 384, 128 * 65536}, {275, 384, 141 * 65536}}},
        // t = 1000: circle 20 at (540, 462), radius 92.
        {"1000",
         {{540, 462, 0}, {448, 462, 0}, {632, 462, 0}, {540, 370, 0}, {540, 554, 0},
          {447, 462, -1}, {633, 462, -1}, {540, 369, -1}, {540, 555, -1}}},
    };
    for (const Case& c : cases) {
        RunResult run = run_program(TINYDESK_PROGRAM, Settings()
                                                          .set("TINYDESK_CLOCK", c.clock)
                                                          .set("TINYDESK_FLIPS", "1")
                                                          .set("TINYDESK_CAPTURE_FLIPS", "1"));
        ASSERT_EQ(run.exit_code, 0) << run.describe();
        const Picture frame = read_png(run.flip_capture(1));
        ASSERT_TRUE(frame.valid()) << run.describe();
        for (const Pixel& p : c.pixels) {
            if (p.colour < 0) {
                EXPECT_NE(frame.at(p.x, p.y), 0) << "t = " << c.clock << " at " << p.x << "," << p.y;
            } else {
                EXPECT_EQ(frame.at(p.x, p.y), p.colour) << "t = " << c.clock << " at " << p.x << "," << p.y;
            }
        }
    }
}

TEST(CircleTunnel, TheFirstFrameFollowsTheTickCount) {
    struct Case {
        const char* clock;
        std::int32_t t;
    };
    // Past 2^31 ms the tick count reads negative.
    const Case cases[] = {{"0", 0}, {"1000", 1000}, {"4294967000", -296}};
    for (const Case& c : cases) {
        RunResult run = run_program(TINYDESK_PROGRAM, Settings()
                                                          .set("TINYDESK_CLOCK", c.clock)
                                                          .set("TINYDESK_FLIPS", "1")
                                                          .set("TINYDESK_CAPTURE_FLIPS", "1"));
        ASSERT_EQ(run.exit_code, 0) << run.describe();
        const Picture frame = read_png(run.flip_capture(1));
        ASSERT_TRUE(frame.valid());
        const Picture expected = expected_frame(c.t);
        const Circle smallest = tunnel(c.t)[19];
        // Every pixel lies in a disc: none keeps the stand-in colour.
        int uncovered = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) uncovered += expected.at(x, y) == 0x123456;
        EXPECT_EQ(uncovered, 0) << c.clock;
        EXPECT_EQ(frame.at(smallest.x, smallest.y), 0) << c.clock;
        // Just right of the black disc, the 19th in blue 255 - 242.
        EXPECT_EQ(frame.at(smallest.x + smallest.radius + 1, smallest.y), 13 * 65536) << c.clock;
        expect_same_picture(run, frame, expected, std::string("clock-") + c.clock);
    }
    expect_screen(run_program(TINYDESK_PROGRAM, Settings().set("TINYDESK_FLIPS", "1")), width, height, false);
}

TEST(CircleTunnel, ItsFlipsComeOneARefreshAndTheTunnelMoves) {
    // The scan-line wait shows one frame a refresh, 14 ms into it (line 645 of
    // 768): flip 600 at 599 refreshes and 14 ms, 9997 ms. Each frame is drawn
    // at the tick count of the flip before: frame 3 at 30 ms, frame 600 at 9980.
    RunResult run = run_program(TINYDESK_PROGRAM,
                                Settings().set("TINYDESK_FLIPS", "600").set("TINYDESK_CAPTURE_FLIPS", "3,600"));
    ASSERT_EQ(run.exit_code, 0) << run.describe();
    EXPECT_EQ(exit_reason(run), "flip limit");
    ASSERT_NE(run.first_event("exit"), nullptr);
    EXPECT_EQ(run.first_event("exit")->number("ms"), 9997);
    expect_same_picture(run, read_png(run.flip_capture(3)), expected_frame(30), "flip-3");
    expect_same_picture(run, read_png(run.flip_capture(600)), expected_frame(9980), "flip-600");
    // A time limit ends it.
    RunResult limited = run_program(TINYDESK_PROGRAM, Settings().set("TINYDESK_MS", "5000"));
    ASSERT_EQ(limited.exit_code, 0) << limited.describe();
    EXPECT_EQ(exit_reason(limited), "time limit");
}

TEST(CircleTunnel, AReleasedCharacterKeyEndsItButReturnBackspaceAndShiftDoNot) {
    expect_scripted_ends(TINYDESK_PROGRAM, 6,
                         {
                             // A down by frame 2's examination, up by frame 3's: the end after flip 3.
                             {"at flip 1 key down 30\nat flip 2 key up 30\n", 3, "end"},
                             {"at flip 1 key tap 1\n", 3, "end"},
                             // Held down, nothing is typed.
                             {"at flip 1 key down 30\n", 6, "flip limit"},
                             {"at flip 1 key tap 28\nat flip 2 key tap 14\nat flip 3 key tap 42\nat flip 4 key tap 54\n", 6,
                              "flip limit"},
                         });
}

TEST(CircleTunnel, WithoutItsKeyboardOrScreenItEndsBeforeTheLoop) {
    expect_ends_before_its_loop_without(TINYDESK_PROGRAM, {"keyboard", "screen"});
}
