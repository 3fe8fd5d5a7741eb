// ripple-mesh: whole frames against the two waves worked by their rules from
// the random sources (the first frame, the frame before and the frame of the
// next waves, both at phase 0), the lattice of corner strokes, the window and
// screen, and the close request.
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
constexpr int size = 400;
// Used both by replay and as the program's TINYDESK_SEED; with two different seeds the waves, and
// so the pictures, would not match.
constexpr std::uint32_t seed = 1;

struct Frame {
    Picture picture;
    int phase = 0;
    int segments = 0;
    bool new_waves = false;
};

// Works out frames 1 to count and returns them at their own numbers; index 0 stays an empty Frame.
// Waves, phase and countdown live outside the loop because each frame carries on from the one
// before.
std::vector<Frame> replay(int count) {
    tinydesk::random_seed(seed);
    int countdown = 0, phase = 0, ax = 0, ay = 0, bx = 0, by = 0, k1 = 0, a1 = 0, k2 = 0, a2 = 0;
    std::vector<Frame> frames(count + 1);
    for (int f = 1; f <= count; ++f) {
        Frame& frame = frames[f];
        if (countdown == 0) {
            // The order of the draws is part of the expected result: four source coordinates
            // first, then k1, a1, k2, a2. Swapping any two would give other waves from the same
            // seed.
            int* sources[] = {&ax, &ay, &bx, &by};
            for (int* v : sources) *v = tinydesk::random_int(96) - 48;
            int* waves[] = {&k1, &a1, &k2, &a2};
            for (int* v : waves) *v = tinydesk::random_int(10) + 1;
            phase = 0;
            // Lowered in this same frame, so one set of waves lasts 300 frames: drawn in frame 1,
            // down to 0 after frame 300, drawn again in frame 301.
            countdown = 300;
            frame.new_waves = true;
        }
        --countdown;
        frame.phase = phase;
        std::vector<int> sx(3600), sy(3600), level(3600);
        for (int row = 0; row < 60; ++row) {
            const int y = 2 * row - 60;
            for (int column = 0; column < 60; ++column) {
                const int x = 2 * column - 60, n = 60 * row + column;
                // The casts to float here and below round at fixed points of the sum. The pictures
                // are compared with the program's, so moving or dropping a cast can shift a
                // rounded coordinate or level.
                float z = static_cast<float>(
                    a1 * std::sin((k1 * std::sqrt(double((x - ax) * (x - ax) + (y - ay) * (y - ay))) - phase) / 57.0));
                const float w2 = static_cast<float>(k2 * std::sqrt(double((x - bx) * (x - bx) + (y - by) * (y - by))) - phase);
                z = static_cast<float>(z + a2 * std::sin(w2 / 57.0));
                // The sum of the waves lies between -(a1 + a2) and a1 + a2, which this maps to 0
                // to 254. With a1 = 3 and a2 = 5, z = -8 gives 0, z = 0 gives 127 and z = 8 gives
                // 254.
                level[n] = round_to_int((double(z) + a1 + a2) * 127.0 / (a1 + a2));
                EXPECT_GE(level[n], 0);
                EXPECT_LE(level[n], 254);
                // Scaled after the level is taken, since the level needs the full height.
                // double(0.7f) keeps the float's value, which is not quite the double 0.7.
                z = static_cast<float>(z * double(0.7f));
                const float yy = static_cast<float>(y * double(0.7f));
                // The divisor shrinks as yy + z grows, so points with a larger sum are spread
                // wider. At x = y = z = 0 the factor is 400 / 90, about 4.44, and the point lands
                // on (200, 130).
                const float f32 = static_cast<float>(400 / (90 - (double(yy) + z)));
                sx[n] = round_to_int(x * double(f32) + 200);
                sy[n] = round_to_int((double(yy) - z) * f32 + 130);
            }
        }
        // Moved on after the frame has used it, so frame f of a set has phase 9 x (f - 1): 0 in
        // the first, 2691 in the 300th.
        phase += 9;
        frame.picture = make_picture(size, size, 0);
        // Odd rows and columns from 1 to 57 give 29 x 29 corners with two strokes each, 1682 in
        // all. The furthest neighbours read are row 58 and column 58, still inside the 60 x 60
        // lattice.
        for (int r = 1; r <= 57; r += 2)
            for (int c = 1; c <= 57; c += 2) {
                const int n = 60 * r + c;
                segment(frame.picture, sx[n], sy[n], sx[n + 1], sy[n + 1], level[n] * 65536, true);
                segment(frame.picture, sx[n], sy[n], sx[n + 60], sy[n + 60], level[n] * 65536, true);
                frame.segments += 2;
            }
    }
    return frames;
}
}  // namespace

TEST(RippleMesh, FramesFollowTheTwoWavesAndTheirRestarts) {
    const std::vector<Frame> frames = replay(302);
    for (int f = 1; f <= 302; ++f) EXPECT_EQ(frames[f].new_waves, f == 1 || f == 301) << "frame " << f;
    EXPECT_EQ(frames[1].phase, 0);
    EXPECT_EQ(frames[300].phase, 299 * 9);
    EXPECT_EQ(frames[301].phase, 0);
    EXPECT_EQ(frames[1].segments, 1682);

    // The first two frames show the start and one phase step; 300 to 302 lie around the restart.
    // TINYDESK_FLIPS and the replay must reach the largest number listed.
    const std::vector<int> wanted = {1, 2, 300, 301, 302};
    const RunResult run = run_program(TINYDESK_PROGRAM, Settings()
                                                            .set("TINYDESK_SEED", std::to_string(seed))
                                                            .set("TINYDESK_FLIPS", "302")
                                                            .set("TINYDESK_CAPTURE_FLIPS", flip_list(wanted)));
    ASSERT_EQ(run.exit_code, 0) << run.describe();
    expect_window(run, size, size, "0x00C80000", "");
    expect_screen(run, size, size, true);
    for (int f : wanted) expect_same_picture(run, read_png(run.flip_capture(f)), frames[f].picture, "frame-" + std::to_string(f));

    // Shades of blue only.
    const Picture first = read_png(run.flip_capture(1));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) EXPECT_EQ(first.at(x, y) & 0x00FFFF, 0) << "(" << x << ", " << y << ")";
}

TEST(RippleMesh, TheCloseRequestEndsItAtTheTopOfTheNextFrame) {
    expect_scripted_ends(TINYDESK_PROGRAM, 10,
                         {{"at flip 2 close\n", 2, "end"}, {"at flip 1 mouse move 5 5\nat flip 3 close\n", 3, "end"}});
    expect_ends_before_its_loop_without(TINYDESK_PROGRAM, {"window", "screen"});
}
