// melting-discs: the discs and each melt pass recomputed (from the random
// draws, and from the previous captured pass), reads past the right column and
// the bottom row counting as -1, the untouched first columns and rows, the
// right button ending the program before a pass is shown, and the exits
// without a screen or a mouse.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "checks.h"
#include "headless_run.h"
#include "picture.h"
#include "tinydesk/random.h"

using namespace tinydesk_test;

namespace {
constexpr int W = 320, H = 200;

Picture discs(std::uint32_t seed) {
    tinydesk::random_seed(seed);
    Picture picture = make_picture(W, H, 0);
    for (int n = 0; n < 5000; ++n) {
        const int x = tinydesk::random_int(319);
        const int y = tinydesk::random_int(199);
        // Colours here stay within 0..0x1000, so they are stored as given.
        single_state_disc(picture, x, y, 5, tinydesk::random_int(4096));
    }
    return picture;
}

// One pass in place; `outside` is what a read beyond the picture counts as.
void melt(Picture& picture, Colour outside = -1) {
    auto read = [&](int x, int y) { return x < W && y < H ? picture.at(x, y) : outside; };
    for (int x = 2; x <= W - 1; ++x)
        for (int y = 2; y <= H - 1; ++y) {
            const std::int32_t sum = read(x - 1, y - 1) + read(x + 1, y + 1) + read(x, y - 1) + read(x, y + 1) +
                                     read(x + 1, y) + read(x - 1, y) + read(x - 1, y + 1) + read(x + 1, y - 1);
            const Colour s = sum / 8;
            for (int py = y; py <= y + 1 && py < H; ++py)
                for (int px = x; px <= x + 1 && px < W; ++px) picture.set(px, py, s);
        }
}

// How many pixels of the two pictures differ.
int differences(const Picture& one, const Picture& other) {
    int count = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) count += one.at(x, y) != other.at(x, y);
    return count;
}
}  // namespace

TEST(MeltingDiscs, EachPassAveragesTheEightNeighboursInPlace) {
    const std::uint32_t seed = 7;
    RunResult run = run_program(TINYDESK_PROGRAM, Settings()
                                                      .set("TINYDESK_SEED", std::to_string(seed))
                                                      .set("TINYDESK_FLIPS", "3")
                                                      .set("TINYDESK_CAPTURE_FLIPS", "1-3"));
    ASSERT_EQ(run.exit_code, 0) << run.describe();
    expect_screen(run, W, H, false);

    // The first picture shown is the first pass over the discs.
    const Picture start = discs(seed);
    Picture expected = start;
    melt(expected);
    expect_same_picture(run, read_png(run.flip_capture(1)), expected, "flip-1");

    for (int flip = 1; flip <= 2; ++flip) {
        const Picture before = read_png(run.flip_capture(flip));
        const Picture after = read_png(run.flip_capture(flip + 1));
        Picture recomputed = before;
        melt(recomputed);
        expect_same_picture(run, after, recomputed,
                            "pass-" + std::to_string(flip + 1) + "-from-flip-" + std::to_string(flip));
        // Reads beyond the edges count -1 (at the right column, with five
        // neighbours c inside, (5c - 3) / 8): counted as 0 they would give
        // another picture.
        Picture with_zero = before;
        melt(with_zero, 0);
        EXPECT_GT(differences(after, with_zero), 0) << "the edge reads make no difference here";
        // Columns 0 and 1 and rows 0 and 1 keep the discs.
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                if (x < 2 || y < 2) {
                    ASSERT_EQ(after.at(x, y), start.at(x, y)) << "(" << x << ", " << y << ")";
                }
            }
    }
}

TEST(MeltingDiscs, TheRightButtonEndsItBeforeTheHalfMeltedPassIsShown) {
    // The end routine, not the flip limit, and no third flip.
    const RunResult run = expect_scripted_end(
        TINYDESK_PROGRAM, Settings().set("TINYDESK_FLIPS", "10").set("TINYDESK_CAPTURE_FLIPS", "1-4"),
        {"at flip 2 mouse down 2\n", 2, "end"});
    // What stays on view is the second pass, not the third pass begun in the picture.
    expect_same_picture(run, read_png(run.final_capture()), read_png(run.flip_capture(2)), "final");

    // The left and middle buttons are not read.
    RunResult others = run_program(TINYDESK_PROGRAM, Settings()
                                                         .set("TINYDESK_FLIPS", "3")
                                                         .with_script("at flip 1 mouse down 1\nat flip 1 mouse down 3\n"));
    ASSERT_EQ(others.exit_code, 0) << others.describe();
    EXPECT_EQ(exit_reason(others), "flip limit");

    // A right click that begins and ends between two examinations is missed.
    expect_scripted_ends(TINYDESK_PROGRAM, 4, {{"at flip 1 mouse down 2\nat flip 1 mouse up 2\n", 4, "flip limit"}});
}

TEST(MeltingDiscs, WithoutItsScreenOrMouseItEndsBeforeDrawing) {
    expect_ends_before_its_loop_without(TINYDESK_PROGRAM, {"screen", "mouse"});
}
