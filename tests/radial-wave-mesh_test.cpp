// radial-wave-mesh: whole frames against the mesh worked by its rules from the
// random targets (the first frame, the frames of new targets, a channel
// change), the flat mesh of a first amplitude target 0 in both of its
// colours, the window and screen, and the close request.
#include <gtest/gtest.h>

#include <algorithm>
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
constexpr int size = 500;

// What one frame should show, with the state that led to it, so that the tests can check that a
// seed really reaches the cases they are after.
struct Frame {
    Picture picture;
    int channel = 0;
    bool new_targets = false;
    bool flat = false;  // a = 0: every height 0
    // Counts the segments drawn, not the pixels they light.
    int segments = 0;
};

// The frames 1..count as the rules make them from the seed's draws.
std::vector<Frame> replay(std::uint32_t seed, int count) {
    // This seeds the shared generator, so the draws below must keep their number and order:
    // channel, s, then a.
    tinydesk::random_seed(seed);
    // Starting at 99 makes frame 1 draw targets; the counter is back at 99 after 99 frames, so
    // frames 100, 199 and 298 draw again.
    int counter = 99, channel = 0, da = 0, ds = 0, phase = 0;
    float a = 0, s = 0, angle1 = 0, angle2 = 0;
    // Entry 0 stays unused, so that an index is the number of its flip.
    std::vector<Frame> frames(count + 1);
    for (int f = 1; f <= count; ++f) {
        Frame& frame = frames[f];
        if (counter == 99) {
            channel = tinydesk::random_int(2);
            // The difference is current minus target, to be taken off in 99 equal steps: from s =
            // 0 a target of 30 gives ds = -30, and s grows by 30 / 99 a frame.
            ds = round_to_int(s - static_cast<double>(tinydesk::random_int(40)));
            da = round_to_int(a - static_cast<double>(tinydesk::random_int(8)));
            counter = 0;
            frame.new_targets = true;
        }
        // Worked in double and narrowed to float in every frame. The rounding adds up over the
        // frames, so another precision could move pixels in the later ones.
        a = static_cast<float>(a - da / 99.0);
        s = static_cast<float>(s - ds / 99.0);
        ++counter;
        // The step is the float 0.01f widened, which is not the double 0.01; the sum is narrowed
        // again.
        angle1 = static_cast<float>(angle1 + static_cast<double>(0.01f));
        angle2 = static_cast<float>(angle2 + static_cast<double>(0.003f));
        frame.channel = channel;
        // An exact comparison is enough: from a = 0 with da = 0 each step subtracts exactly 0.
        frame.flat = a == 0;
        std::vector<int> sx(900), sy(900), colour(900);
        for (int row = 0; row < 30; ++row)
            for (int column = 0; column < 30; ++column) {
                // Both x and y run from -30 to 28 in steps of 2, and n numbers the points row by
                // row.
                const int x = 2 * column - 30, y = 2 * row - 30, n = 30 * row + column;
                const double A1 = angle1;
                const float h = static_cast<float>(a * std::sin((s * std::sqrt(double(x * x + y * y)) - phase) / 57.0));
                // The first turn mixes y with the height; the second, by angle2, mixes the result
                // with x.
                const float d1 = static_cast<float>(y * std::sin(A1) + h * std::cos(A1));
                const float cos2 = static_cast<float>(std::cos(double(angle2)));
                const float sin2 = static_cast<float>(std::sin(double(angle2)));
                // The scale grows as a point comes nearer: at depth 0 it is 500 / 99, about 5.05
                // pixels a unit.
                const float p = static_cast<float>(500 / (99 - (double(cos2) * d1 - double(sin2) * x)));
                // Heights from -a to a become levels 0 to 254, with height 0 at 127. With a = 0
                // this is 0 / 0, which the flat mesh test relies on.
                const int level = round_to_int((double(h) + a) * 127.0 / a);
                // Shifted as unsigned, so that bits pushed out at the top are dropped: level 254
                // in channel 1 gives 0xFE00, while 0x80000000 gives 0.
                colour[n] = static_cast<int>(static_cast<std::uint32_t>(level) << (8 * channel));
                sx[n] = round_to_int((double(cos2) * x + double(sin2) * d1) * p + 250.0);
                sy[n] = round_to_int((std::cos(A1) * y - std::sin(A1) * h) * p + 250.0);
            }
        // Advanced only after the heights are worked, so frame f uses phase 9 * (f - 1) and frame
        // 1 uses 0.
        phase += 9;
        frame.picture = make_picture(size, size, 0);
        // The outermost points are worked but not joined. Each inner point is joined to its right
        // and lower neighbours in its own colour; where segments cross the later one stays, so the
        // order of the loops matters.
        for (int r = 1; r <= 28; ++r)
            for (int c = 1; c <= 28; ++c) {
                const int n = 30 * r + c;
                const Colour shown = drawn_colour(colour[n]);
                if (c < 28) segment(frame.picture, sx[n], sy[n], sx[n + 1], sy[n + 1], shown, false), ++frame.segments;
                if (r < 28) segment(frame.picture, sx[n], sy[n], sx[n + 30], sy[n + 30], shown, false), ++frame.segments;
            }
    }
    return frames;
}

// The list must be ascending and not empty, as its last entry is the number of flips the run
// makes.
RunResult run_frames(std::uint32_t seed, const std::vector<int>& wanted) {
    RunResult run = run_program(TINYDESK_PROGRAM, Settings()
                                                      .set("TINYDESK_SEED", std::to_string(seed))
                                                      .set("TINYDESK_FLIPS", std::to_string(wanted.back()))
                                                      .set("TINYDESK_CAPTURE_FLIPS", flip_list(wanted)));
    // An ASSERT cannot stand in a function that returns a value, so a failed run is reported here
    // and the caller goes on.
    EXPECT_EQ(run.exit_code, 0) << run.describe();
    return run;
}

// The first seed from `from` whose first amplitude target is 0 with that channel.
std::uint32_t seed_of_a_flat_start(int channel, std::uint32_t from) {
    // Draws in the same order as the first frame of replay. The middle draw is thrown away but
    // must be made, or the amplitude would be read from the wrong place in the sequence. The
    // search has no upper bound.
    for (std::uint32_t seed = from;; ++seed) {
        tinydesk::random_seed(seed);
        const int c = tinydesk::random_int(2);
        tinydesk::random_int(40);
        if (tinydesk::random_int(8) == 0 && c == channel) return seed;
    }
}
}  // namespace

TEST(RadialWaveMesh, FramesFollowTheWaveAndItsTargets) {
    constexpr std::uint32_t seed = 1;
    const std::vector<Frame> frames = replay(seed, 298);
    // New targets in frames 1, 100, 199 and 298 only, and a channel change among them.
    for (int f = 1; f <= 298; ++f) EXPECT_EQ(frames[f].new_targets, f % 99 == 1) << "frame " << f;
    int channel_change = 0;
    for (int f : {100, 199, 298})
        if (frames[f].channel != frames[f - 1].channel && channel_change == 0) channel_change = f;
    // Must stop the test here: with no change found, channel_change - 1 below would be frame -1.
    ASSERT_NE(channel_change, 0) << "seed " << seed << " keeps its channel: pick another";
    // 28 rows of 27 segments across and 28 columns of 27 down: 2 * 756 = 1512.
    EXPECT_EQ(frames[1].segments, 1512);

    const std::vector<int> wanted = {1, 2, 99, 100, 199, channel_change - 1, channel_change, 298};
    // The channel change may fall before 199, and run_frames needs the highest frame last.
    std::vector<int> sorted(wanted);
    std::sort(sorted.begin(), sorted.end());
    const RunResult run = run_frames(seed, sorted);
    expect_window(run, size, size, "0x00C80000", "");
    expect_screen(run, size, size, true);
    for (int f : sorted) expect_same_picture(run, read_png(run.flip_capture(f)), frames[f].picture, "frame-" + std::to_string(f));
}

TEST(RadialWaveMesh, AFirstAmplitudeTargetOfZeroKeepsTheMeshFlatFor99Frames) {
    // Red: 0 / 0 rounds to -2147483648, the colour 0x80000000, shown as a
    // direct write shows it; green or blue: shifted out, black.
    for (int channel : {0, 1}) {
        const std::uint32_t seed = seed_of_a_flat_start(channel, 1);
        // One frame past the flat stretch, as frame 100 draws the next targets.
        const std::vector<Frame> frames = replay(seed, 100);
        for (int f = 1; f <= 99; ++f) ASSERT_TRUE(frames[f].flat) << "seed " << seed << " frame " << f;
        const RunResult run = run_frames(seed, {1, 50, 99, 100});
        for (int f : {1, 50, 99, 100})
            expect_same_picture(run, read_png(run.flip_capture(f)), frames[f].picture,
                                "channel-" + std::to_string(channel) + "-frame-" + std::to_string(f));
        // Looks at the captured pixels themselves, so the colour is checked apart from the
        // replayed mesh.
        const Picture first = read_png(run.flip_capture(1));
        int lit = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                if (first.at(x, y) != 0) {
                    ++lit;
                    EXPECT_EQ(first.at(x, y), drawn_colour(static_cast<Colour>(0x80000000u)));
                }
        if (channel == 0) {
            // A low bound: 1512 segments of about 10 pixels each light far more.
            EXPECT_GT(lit, 1000) << "the flat mesh in 0x80000000";
        } else {
            EXPECT_EQ(lit, 0) << "the flat mesh in black";
        }
    }
}

TEST(RadialWaveMesh, TheCloseRequestEndsItAtTheTopOfTheNextFrame) {
    // The second script shows that a mouse move does not end the program: it runs on to the close
    // at flip 3.
    expect_scripted_ends(TINYDESK_PROGRAM, 10,
                         {{"at flip 2 close\n", 2, "end"}, {"at flip 1 mouse move 5 5\nat flip 3 close\n", 3, "end"}});
    expect_ends_before_its_loop_without(TINYDESK_PROGRAM, {"window", "screen"});
}
