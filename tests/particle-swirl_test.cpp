// particle-swirl: the black first flip and the one square of all 601 dots at
// the centre on the second, later frames against the dots replayed from the
// random draws, a dot of speed 0 staying where it is, the right button ending
// the program after the current pass without showing it, a 16-bit desktop,
// and the end without its screen or mouse.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "checks.h"
#include "headless_run.h"
#include "picture.h"
#include "tinydesk/arith.h"
#include "tinydesk/random.h"

using namespace tinydesk_test;
using tinydesk::round_to_int;

namespace {
constexpr int N = 600;
constexpr Colour white = 0xFFFFFF;

// The dots as the program moves them, replayed with the run's seed.
struct Swirl {
    int W, H;
    std::vector<float> X, Y, ANG, PH, SPD;

    Swirl(int width, int height, std::uint32_t seed)
        : W(width), H(height), X(N + 1), Y(N + 1), ANG(N + 1), PH(N + 1), SPD(N + 1) {
        tinydesk::random_seed(seed);
        for (int i = 0; i <= N; ++i) {
            X[i] = static_cast<float>(W / 2.0);
            Y[i] = static_cast<float>(H / 2.0);
            ANG[i] = static_cast<float>(tinydesk::random_int(628) / 100.0);
            SPD[i] = static_cast<float>(tinydesk::random_int(800) / 100.0);
        }
    }

    // One pass: the picture it draws (shown by the next flip), and the move.
    Picture pass() {
        Picture picture = make_picture(W, H, 0);
        for (int j = 0; j <= N; ++j) {
            const float cx = X[j], cy = Y[j];
            const int x = round_to_int(cx), y = round_to_int(cy);
            for (int dy = 0; dy < 4; ++dy)
                for (int dx = 0; dx < 4; ++dx) picture.set(x + dx, y + dy, white);
            const float ax = static_cast<float>((4999.0 * cx + W / 2.0) / 5000.0);
            const float ay = static_cast<float>((4999.0 * cy + H / 2.0) / 5000.0);
            const float r = static_cast<float>(std::sqrt(static_cast<double>(ax) * ax + static_cast<double>(ay) * ay));
            const float s = static_cast<float>(SPD[j] * (100.0 / r));
            X[j] = static_cast<float>(ax + std::cos(static_cast<double>(ANG[j])) * s);
            PH[j] = static_cast<float>(PH[j] + static_cast<double>(0.0001f));
            Y[j] = static_cast<float>(ay - std::sin(static_cast<double>(ANG[j])) * s);
            ANG[j] = static_cast<float>(ANG[j] + std::sin(static_cast<double>(PH[j])) * (10.0 / r));
        }
        return picture;
    }
};

int white_pixels(const Picture& picture) {
    int lit = 0;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) lit += picture.at(x, y) == white;
    return lit;
}
}  // namespace

TEST(ParticleSwirl, TheDotsStartAsOneSquareAtTheCentreAndFlyOut) {
    const RunResult run =
        run_program(TINYDESK_PROGRAM, Settings().set("TINYDESK_FLIPS", "200").set("TINYDESK_CAPTURE_FLIPS", "1,2,3,10,200"));
    ASSERT_EQ(run.exit_code, 0) << run.describe();
    expect_screen(run, 1024, 768, false);
    EXPECT_EQ(run.first_event("screen_open")->number("depth"), 32);

    // The first flip shows the new, black screen; the second the first pass:
    // all 601 dots in one 4 x 4 square with its top-left corner at (512, 384).
    expect_same_picture(run, read_png(run.flip_capture(1)), make_picture(1024, 768, 0), "flip-1");
    const Picture second = read_png(run.flip_capture(2));
    EXPECT_EQ(white_pixels(second), 16);
    EXPECT_EQ(second.at(512, 384), white);
    EXPECT_EQ(second.at(515, 387), white);

    Swirl swirl(1024, 768, 1);
    for (int flip = 2; flip <= 200; ++flip) {
        const Picture drawn = swirl.pass();
        if (flip == 3 || flip == 10 || flip == 200)
            expect_same_picture(run, read_png(run.flip_capture(flip)), drawn, "flip-" + std::to_string(flip));
    }
}

TEST(ParticleSwirl, ADotOfSpeedZeroStaysAtTheCentre) {
    // The first seed that gives some dot random_int(800) = 0.
    std::uint32_t seed = 1;
    for (;; ++seed) {
        const Swirl swirl(1024, 768, seed);
        bool still = false;
        for (float speed : swirl.SPD) still = still || speed == 0;
        if (still) break;
    }
    // The pull leaves (512, 384) where it is and the step is 0: the square
    // stays lit in every frame, whatever the other dots do.
    const RunResult run = run_program(TINYDESK_PROGRAM, Settings()
                                                            .set("TINYDESK_SEED", std::to_string(seed))
                                                            .set("TINYDESK_FLIPS", "500")
                                                            .set("TINYDESK_CAPTURE_FLIPS", "2,100,500"));
    ASSERT_EQ(run.exit_code, 0) << run.describe();
    for (int flip : {2, 100, 500}) {
        const Picture frame = read_png(run.flip_capture(flip));
        for (int y = 384; y < 388; ++y)
            for (int x = 512; x < 516; ++x) EXPECT_EQ(frame.at(x, y), white) << "flip " << flip << " pixel " << x << "," << y;
    }
}

TEST(ParticleSwirl, TheRightButtonEndsItAfterThePassWithoutShowingIt) {
    // Pressed after flip 5: the next pass still flips (flip 6) and draws, then
    // the loop ends; what it drew is never shown.
    const RunResult run = expect_scripted_end(TINYDESK_PROGRAM, Settings().set("TINYDESK_FLIPS", "100"),
                                              {"at flip 5 mouse down 2\n", 6, "end"});
    expect_same_picture(run, read_png(run.final_capture()), read_png(run.flip_capture(6)), "final");
    // The left button does nothing.
    expect_scripted_end(TINYDESK_PROGRAM, Settings().set("TINYDESK_FLIPS", "20"), {"at flip 5 mouse down 1\n", 20, "flip limit"});
}

TEST(ParticleSwirl, OnA16BitDesktopItsScreenHasThatDepthAndTheSameDots) {
    const RunResult run = run_program(TINYDESK_PROGRAM, Settings()
                                                            .set("TINYDESK_DESKTOP", "800x600x16")
                                                            .set("TINYDESK_FLIPS", "30")
                                                            .set("TINYDESK_CAPTURE_FLIPS", "2,30"));
    ASSERT_EQ(run.exit_code, 0) << run.describe();
    expect_screen(run, 800, 600, false);
    EXPECT_EQ(run.first_event("screen_open")->number("depth"), 16);
    // White and black lose nothing at 16 bits.
    Swirl swirl(800, 600, 1);
    for (int flip = 2; flip <= 30; ++flip) {
        const Picture drawn = swirl.pass();
        if (flip == 2 || flip == 30)
            expect_same_picture(run, read_png(run.flip_capture(flip)), drawn, "flip-" + std::to_string(flip));
    }
    EXPECT_EQ(read_png(run.flip_capture(2)).at(400, 300), white);
}

TEST(ParticleSwirl, WithoutItsScreenOrMouseItEndsBeforeTheLoop) {
    expect_ends_before_its_loop_without(TINYDESK_PROGRAM, {"screen", "mouse"});
}
