// trailing-rings: the first frame of a period whose speeds are all 0, pixel
// for pixel; the quarter disc that the unfilled trail leaves in the top-left
// corner until frame 30; the close request and the missing window or screen.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "checks.h"
#include "headless_run.h"
#include "picture.h"
#include "tinydesk/arith.h"
#include "tinydesk/random.h"

using namespace tinydesk_test;

namespace {
constexpr int size = 400;

// The six disc centres of one trail step from its centre, turn and rounded radius.
std::vector<std::pair<int, int>> ring(int X, int Y, float A, int RR) {
    const float w = 0.017453292f;
    std::vector<std::pair<int, int>> centres;
    for (int deg = 0; deg < 360; deg += 60) {
        const float u = static_cast<float>(deg * static_cast<double>(0.017453292f) + A);
        centres.emplace_back(tinydesk::round_to_int((std::sin(double{u}) + std::cos(double{w})) * RR + X),
                             tinydesk::round_to_int((std::sin(double{w}) + std::cos(double{u})) * RR + Y));
    }
    return centres;
}

// The ring's state replayed from the seed's draws, one frame at a time.
struct Rings {
    int counter = 99, sa = 0, sb = 0, sc = 0, target = 0;
    float R = 20.0f, dR = 0, a = 0, b = 0, c = 0;
    int X[31] = {}, Y[31] = {}, RR[31] = {};
    float A[31] = {};
    int frames = 0;
    std::vector<int> new_periods;  // the frames that drew new speeds

    Picture frame() {
        ++frames;
        if (counter == 99) {
            sa = tinydesk::random_int(99);
            sb = tinydesk::random_int(99);
            sc = tinydesk::random_int(99);
            target = tinydesk::random_int(50);
            dR = static_cast<float>(double{R} - target);
            counter = 0;
            new_periods.push_back(frames);
        }
        ++counter;
        a = static_cast<float>(a + sa * double{0.001f});
        b = static_cast<float>(b + sb * double{0.001f});
        c = static_cast<float>(c + sc * double{0.001f});
        R = static_cast<float>(R - double{dR} / 99);
        X[0] = tinydesk::round_to_int((std::sin(double{a}) + std::cos(double{b})) * 30.0 + 200.0);
        Y[0] = tinydesk::round_to_int((std::sin(double{b}) + std::cos(double{a})) * 30.0 + 200.0);
        A[0] = c;
        RR[0] = tinydesk::round_to_int(R);
        Picture picture = make_picture(size, size, 0);
        for (int g = 30; g >= 1; --g) {
            X[g] = X[g - 1];
            Y[g] = Y[g - 1];
            A[g] = A[g - 1];
            RR[g] = RR[g - 1];
            for (auto [x, y] : ring(X[g], Y[g], A[g], RR[g])) context_disc(picture, x, y, 10, 255 - 8 * g);
        }
        return picture;
    }
};

// The first seed whose first three draws of 0..99 are all 0.
std::uint32_t seed_with_still_first_period() {
    for (std::uint32_t seed = 1; seed < 50'000'000; ++seed) {
        tinydesk::random_seed(seed);
        if (tinydesk::random_int(99) == 0 && tinydesk::random_int(99) == 0 && tinydesk::random_int(99) == 0) return seed;
    }
    return 0;
}
}  // namespace

TEST(TrailingRings, WithStillSpeedsTheFirstFrameShowsTheWorkedRing) {
    const std::uint32_t seed = seed_with_still_first_period();
    ASSERT_NE(seed, 0u) << "no seed starts with three zero speeds";
    tinydesk::random_seed(seed);
    for (int i = 0; i < 3; ++i) tinydesk::random_int(99);
    const int target = tinydesk::random_int(50);

    // The first frame from the formulas: a = b = c = 0, the radius one step towards the target.
    const float R = static_cast<float>(20.0f - static_cast<double>(static_cast<float>(20.0 - target)) / 99);
    const int RR = tinydesk::round_to_int(R);
    const int X = tinydesk::round_to_int((std::sin(0.0) + std::cos(0.0)) * 30.0 + 200.0);
    const int Y = X;
    EXPECT_EQ(RR, 20);
    EXPECT_EQ(X, 230);
    const std::vector<std::pair<int, int>> centres = ring(X, Y, 0.0f, RR);
    const std::vector<std::pair<int, int>> worked = {{250, 250}, {267, 240}, {267, 220}, {250, 210}, {233, 220}, {233, 240}};
    EXPECT_EQ(centres, worked);

    RunResult run = run_program(TINYDESK_PROGRAM, Settings()
                                                      .set("TINYDESK_SEED", std::to_string(seed))
                                                      .set("TINYDESK_FLIPS", "1")
                                                      .set("TINYDESK_CAPTURE_FLIPS", "1"));
    ASSERT_EQ(run.exit_code, 0) << run.describe();
    const Picture frame = read_png(run.flip_capture(1));
    // Steps 30 to 2 still hold zeros: all at (0, 0), the last of them 255 - 16.
    Picture expected = make_picture(size, size, 0);
    context_disc(expected, 0, 0, 10, 239);
    for (auto [x, y] : worked) context_disc(expected, x, y, 10, 247);
    for (auto [x, y] : worked) EXPECT_EQ(frame.at(x, y), 247) << "disc at " << x << ", " << y;
    expect_same_picture(run, frame, expected, "frame-1");
}

TEST(TrailingRings, NewPeriodsStartInFrames1And100And199AndTheRadiusGlidesToItsTarget) {
    constexpr std::uint32_t seed = 1;
    const std::vector<int> checked = {2, 31, 99, 100, 101, 198, 199, 200};
    tinydesk::random_seed(seed);
    Rings rings;
    std::vector<Picture> expected(checked.back() + 1);
    for (int n = 1; n <= checked.back(); ++n) {
        expected[n] = rings.frame();
        // Within a period R falls or rises in equal steps and meets the target in its 99th frame.
        if (n == 99 || n == 198) {
            EXPECT_NEAR(rings.R, rings.target, 0.001) << "frame " << n;
        }
    }
    EXPECT_EQ(rings.new_periods, std::vector<int>({1, 100, 199}));

    RunResult run = run_program(TINYDESK_PROGRAM, Settings()
                                                      .set("TINYDESK_SEED", std::to_string(seed))
                                                      .set("TINYDESK_FLIPS", std::to_string(checked.back()))
                                                      .set("TINYDESK_CAPTURE_FLIPS", flip_list(checked)));
    ASSERT_EQ(run.exit_code, 0) << run.describe();
    for (int n : checked)
        expect_same_picture(run, read_png(run.flip_capture(n)), expected[n], "frame-" + std::to_string(n));
}

TEST(TrailingRings, TheUnfilledTrailShowsAQuarterDiscUntilFrame30) {
    RunResult run = run_program(TINYDESK_PROGRAM, Settings()
                                                      .set("TINYDESK_FLIPS", "30")
                                                      .set("TINYDESK_CAPTURE_FLIPS", "1,2,15,29,30"));
    ASSERT_EQ(run.exit_code, 0) << run.describe();
    for (int k : {1, 2, 15, 29, 30}) {
        const Picture frame = read_png(run.flip_capture(k));
        ASSERT_TRUE(frame.valid());
        // The 11 x 11 corner: the quarter disc in the colour of step k + 1, or black from frame 30.
        Picture corner = make_picture(11, 11, 0);
        if (k < 30) context_disc(corner, 0, 0, 10, 255 - 8 * (k + 1));
        int wrong = 0;
        for (int y = 0; y <= 10; ++y)
            for (int x = 0; x <= 10; ++x)
                if (frame.at(x, y) != corner.at(x, y) && ++wrong <= 3)
                    ADD_FAILURE() << "frame " << k << " pixel (" << x << ", " << y << ") is " << frame.at(x, y)
                                  << " not " << corner.at(x, y);
        EXPECT_EQ(wrong, 0) << "frame " << k;
    }
    // The two ends of the range: 239 in the first frame, 15 in the 29th.
    EXPECT_EQ(read_png(run.flip_capture(1)).at(0, 0), 239);
    EXPECT_EQ(read_png(run.flip_capture(29)).at(0, 0), 15);
}

TEST(TrailingRings, OnlyTheCloseRequestEndsItBeforeTheNextFrame) {
    expect_scripted_ends(TINYDESK_PROGRAM, 4,
                         {
                             {"at flip 2 close\n", 2, "end"},
                             {"at flip 1 resize 300 300\nat flip 1 mouse move 10 10\n", 4, "flip limit"},
                         });
}

TEST(TrailingRings, WithoutItsWindowOrScreenItEndsBeforeTheLoop) {
    expect_ends_before_its_loop_without(TINYDESK_PROGRAM, {"window", "screen"});
}
