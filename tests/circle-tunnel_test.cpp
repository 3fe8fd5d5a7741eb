// circle-tunnel: the worked circles at t = 0 and t = 1000 and the first
// frame pixel for pixel at those tick counts and at one past 2^31 ms; the
// end on a released key that types a character, and not on Return,
// Backspace or Shift; the missing keyboard or screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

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
    for (const Circle& c : tunnel(t)) {
        const long long across = 2LL * c.radius + 1;
        for (int y = std::max(c.y - c.radius, 0); y <= std::min(c.y + c.radius, height - 1); ++y)
            for (int x = std::max(c.x - c.radius, 0); x <= std::min(c.x + c.radius, width - 1); ++x) {
                const long long dx = 2LL * (x - c.x), dy = 2LL * (y - c.y);
                if (dx * dx + dy * dy < across * across) picture.set(x, y, c.colour);
            }
    }
    return picture;
}

void expect_same_picture(const RunResult& run, const Picture& actual, const Picture& expected, const std::string& what) {
    ASSERT_EQ(actual.width, expected.width) << what;
    ASSERT_EQ(actual.height, expected.height) << what;
    int wrong = 0;
    for (int y = 0; y < expected.height; ++y)
        for (int x = 0; x < expected.width; ++x)
            if (actual.at(x, y) != expected.at(x, y) && ++wrong <= 5)
                ADD_FAILURE() << what << ": pixel (" << x << ", " << y << ") is " << std::hex << actual.at(x, y)
                              << " not " << expected.at(x, y);
    if (wrong > 0) write_png(run.directory / ("expected-" + what + ".png"), expected);
    EXPECT_EQ(wrong, 0) << what;
}

void expect_circle(const Circle& c, int x, int y, int radius, int blue) {
    EXPECT_EQ(c.x, x);
    EXPECT_EQ(c.y, y);
    EXPECT_EQ(c.radius, radius);
    if (blue >= 0) {
        EXPECT_EQ(c.colour, blue * 65536);
    }
}
}  // namespace

TEST(CircleTunnel, TheWorkedCircles) {
    const std::vector<Circle> at_0 = tunnel(0);
    expect_circle(at_0[0], 514, 384, 2560, 243);
    expect_circle(at_0[1], 516, 384, 1280, 230);
    expect_circle(at_0[9], 532, 384, 256, 128);
    expect_circle(at_0[19], 552, 384, 128, 0);
    EXPECT_NEAR(std::cos(1000 / 500.0) * 512.0 + 1024.0, 810.93282, 0.00001);
    const std::vector<Circle> at_1000 = tunnel(1000);
    expect_circle(at_1000[0], 513, 388, 1835, -1);
    expect_circle(at_1000[19], 540, 462, 92, 0);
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
    RunResult run = run_program(TINYDESK_PROGRAM, Settings().set("TINYDESK_FLIPS", "1"));
    const LogEntry* screen = run.first_event("screen_open");
    ASSERT_NE(screen, nullptr) << run.describe();
    EXPECT_EQ(screen->number("width"), width);
    EXPECT_EQ(screen->number("height"), height);
    EXPECT_FALSE(screen->flag("windowed"));
}

TEST(CircleTunnel, AReleasedCharacterKeyEndsItButReturnBackspaceAndShiftDoNot) {
    struct Case {
        const char* script;
        int last_flip;
        const char* reason;
    };
    const Case cases[] = {
        // A down by frame 2's examination, up by frame 3's: the end after flip 3.
        {"at flip 1 key down 30\nat flip 2 key up 30\n", 3, "end"},
        {"at flip 1 key tap 1\n", 3, "end"},
        // Held down, nothing is typed.
        {"at flip 1 key down 30\n", 6, "flip limit"},
        {"at flip 1 key tap 28\nat flip 2 key tap 14\nat flip 3 key tap 42\nat flip 4 key tap 54\n", 6, "flip limit"},
    };
    for (const Case& c : cases) {
        RunResult run = run_program(TINYDESK_PROGRAM, Settings()
                                                          .set("TINYDESK_FLIPS", "6")
                                                          .set("TINYDESK_CAPTURE_FLIPS", "all")
                                                          .with_script(c.script));
        ASSERT_EQ(run.exit_code, 0) << run.describe();
        ASSERT_NE(run.first_event("exit"), nullptr) << run.describe();
        EXPECT_EQ(run.first_event("exit")->text("reason"), c.reason) << c.script;
        EXPECT_TRUE(std::filesystem::exists(run.flip_capture(c.last_flip))) << c.script;
        EXPECT_FALSE(std::filesystem::exists(run.flip_capture(c.last_flip + 1))) << c.script;
    }
}

TEST(CircleTunnel, WithoutItsKeyboardOrScreenItEndsBeforeTheLoop) {
    for (const char* missing : {"keyboard", "screen"}) {
        RunResult run = run_program(TINYDESK_PROGRAM, Settings()
                                                          .set("TINYDESK_FAIL", missing)
                                                          .set("TINYDESK_FLIPS", "5")
                                                          .set("TINYDESK_CAPTURE_FLIPS", "all"));
        EXPECT_EQ(run.exit_code, 0) << run.describe();
        ASSERT_NE(run.first_event("exit"), nullptr) << run.describe();
        EXPECT_EQ(run.first_event("exit")->text("reason"), "end") << missing;
        EXPECT_FALSE(std::filesystem::exists(run.flip_capture(1))) << missing;
    }
}
