// fractal-tree-bloom: the trees worked out here, frame after frame, against
// the captured pictures (the worked first frame, the colour walk, the ratio
// starting again), and the keys that end it or do not.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "checks.h"
#include "headless_run.h"
#include "picture.h"

using namespace tinydesk_test;

namespace {
constexpr Colour background = 0x281400;

int nearest(double value) { return static_cast<int>(std::nearbyint(value)); }

// A line from (x1, y1) to (x2, y2) with both end points: one pixel for each
// step along the longer axis, the other coordinate the nearest to the exact
// line, a tie going to the start's side. Clipped to the picture.
void segment(Picture& picture, int x1, int y1, int x2, int y2, Colour colour) {
    const long long dx = static_cast<long long>(x2) - x1, dy = static_cast<long long>(y2) - y1;
    const long long steps = std::max(std::llabs(dx), std::llabs(dy));
    for (long long i = 0; i <= steps; ++i) {
        auto along = [&](long long start, long long delta) {
            if (steps == 0) return start;
            // start + round(i * delta / steps), halves toward the start
            const long long twice = 2 * i * std::llabs(delta);
            long long offset = twice / (2 * steps);
            if (twice % (2 * steps) > steps) ++offset;
            return delta < 0 ? start - offset : start + offset;
        };
        const long long x = along(x1, dx), y = along(y1, dy);
        if (x >= 0 && y >= 0 && x < picture.width && y < picture.height) {
            picture.set(static_cast<int>(x), static_cast<int>(y), colour);
        }
    }
}

struct Tree {
    double W = 1024, H = 768;
    double angle = std::numbers::pi / 5;
    double ratio = 3.0;
    double colour = 65535.0;
    double count = 0;
    int segments = 0;
    Picture picture;

    Tree(int width, int height) : W(width), H(height), picture(make_picture(width, height, background)) {}

    void branch(double x, double y, double dx, double dy, double len, double level) {
        const double x2 = x + len * dx, y2 = y + len * dy;
        segment(picture, nearest(x), nearest(y), nearest(x2), nearest(y2), nearest(colour));
        ++segments;
        if (level == 0.0) return;
        len /= ratio;
        const double c = std::cos(angle), s = std::sin(angle);
        branch(x2, y2, c * dx + s * dy, -s * dx + c * dy, len, level + 1);
        const double c2 = std::cos(-angle), s2 = std::sin(-angle);
        branch(x2, y2, c2 * dx + s2 * dy, -s2 * dx + c2 * dy, len, level + 1);
    }

    // The next frame: returns the colour it is drawn in.
    Colour frame() {
        const int k = static_cast<int>(std::trunc(count / 255.0));
        colour += k % 2 != 0 ? 256.0 : -256.0;
        count += 1;
        segments = 0;
        branch(W / 2.0, H - 1.0, 0.0, -1.0, H / 2.3, -8.0);
        const Colour drawn = nearest(colour);
        angle += 0.01;
        ratio -= 0.001;
        if (ratio < 0.8600000000000001) ratio = 3.0;
        return drawn;
    }
};

int count_colour(const Picture& picture, Colour colour) {
    int n = 0;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) n += picture.at(x, y) == colour;
    return n;
}
}  // namespace

TEST(FractalTreeBloom, TheFirstFramesHoldTheWorkedSegments) {
    RunResult run = run_program(TINYDESK_PROGRAM, Settings().set("TINYDESK_FLIPS", "2").set("TINYDESK_CAPTURE_FLIPS", "1,2"));
    ASSERT_EQ(run.exit_code, 0) << run.describe();
    expect_screen(run, 1024, 768, false);

    Tree tree(1024, 768);
    const Colour first = tree.frame();
    EXPECT_EQ(first, 65279);
    EXPECT_EQ(tree.segments, 511);
    const Picture one = read_png(run.flip_capture(1));
    // The root from (512, 767) to (512, 433), the first child to (447, 343),
    // its first child to (411, 332), the second child to (577, 343).
    for (auto [x, y] : {std::pair{512, 767}, {512, 600}, {512, 433}, {447, 343}, {411, 332}, {577, 343}}) {
        EXPECT_EQ(one.at(x, y), first) << "(" << x << ", " << y << ")";
    }
    EXPECT_EQ(one.at(512, 432), background);
    EXPECT_EQ(one.at(0, 0), background);
    expect_same_picture(run, one, tree.picture, "frame-0");

    // The second tree over the first: every segment of it in its fresh colour.
    Tree alone = tree;
    alone.picture = make_picture(1024, 768, background);
    EXPECT_EQ(alone.frame(), 65023);
    EXPECT_EQ(alone.segments, 511);
    const Colour second = tree.frame();
    const Picture two = read_png(run.flip_capture(2));
    expect_same_picture(run, two, tree.picture, "frame-1");
    EXPECT_EQ(count_colour(two, second), count_colour(alone.picture, second));
    EXPECT_GT(count_colour(two, second), 0);
}

TEST(FractalTreeBloom, TheColourWalksFromYellowToRedAndBack) {
    // Frames 0, 254, 255, 509 and 510 (flips 1, 255, 256, 510, 511).
    const std::vector<int> flips = {1, 255, 256, 510, 511};
    RunResult run = run_program(TINYDESK_PROGRAM, Settings()
                                                      .set("TINYDESK_DESKTOP", "320x200x32")
                                                      .set("TINYDESK_FLIPS", "511")
                                                      .set("TINYDESK_CAPTURE_FLIPS", flip_list(flips)));
    ASSERT_EQ(run.exit_code, 0) << run.describe();
    const std::map<int, Colour> walk = {{1, 65279}, {255, 255}, {256, 511}, {510, 65535}, {511, 65279}};
    Tree tree(320, 200);
    for (int flip = 1; flip <= 511; ++flip) {
        const Colour colour = tree.frame();
        if (!walk.contains(flip)) continue;
        EXPECT_EQ(colour, walk.at(flip)) << "flip " << flip;
        const Picture shown = read_png(run.flip_capture(flip));
        // The root is drawn again every frame: its foot shows the frame's colour.
        EXPECT_EQ(shown.at(160, 199), walk.at(flip)) << "flip " << flip;
        expect_same_picture(run, shown, tree.picture, "flip-" + std::to_string(flip));
    }
}

TEST(FractalTreeBloom, TheRatioStartsAgainOnlyBelowItsLeast) {
    // The 2141st frame uses about 0.860; the one after it 3.0 again.
    Tree tree(64, 40);
    for (int frame = 0; frame < 2140; ++frame) tree.frame();
    EXPECT_NEAR(tree.ratio, 0.86, 1e-9);
    EXPECT_GE(tree.ratio, 0.8600000000000001);
    tree = Tree(64, 40);
    const std::vector<int> flips = {2140, 2141, 2142, 2143};
    RunResult run = run_program(TINYDESK_PROGRAM, Settings()
                                                      .set("TINYDESK_DESKTOP", "64x40x32")
                                                      .set("TINYDESK_FLIPS", "2143")
                                                      .set("TINYDESK_CAPTURE_FLIPS", flip_list(flips)));
    ASSERT_EQ(run.exit_code, 0) << run.describe();
    for (int flip = 1; flip <= 2143; ++flip) {
        const double ratio = tree.ratio;
        tree.frame();
        if (flip == 2141) {
            EXPECT_NEAR(ratio, 0.86, 1e-9);
        }
        if (flip == 2142) {
            EXPECT_EQ(ratio, 3.0);
        }
        if (flip >= 2140) {
            expect_same_picture(run, read_png(run.flip_capture(flip)), tree.picture, "flip-" + std::to_string(flip));
        }
    }
}

TEST(FractalTreeBloom, ATypedCharacterEndsItAfterTheFrameOfItsRelease) {
    // A tap at flip 3 is seen down after flip 3 and let go after flip 4.
    const ScriptedEnd cases[] = {
        {"at flip 3 key tap 30\n", 4, "end"},         // A
        {"at flip 3 key tap 1\n", 4, "end"},          // Escape types a character
        {"at flip 3 key tap 57\n", 4, "end"},         // Space
        {"at flip 3 key tap 42\n", 8, "flip limit"},  // Shift alone types nothing
        {"at flip 3 key tap 28\n", 8, "flip limit"},  // nor Return
        {"at flip 3 key tap 200\n", 8, "flip limit"}, // nor an arrow
    };
    for (const ScriptedEnd& end : cases)
        expect_scripted_end(TINYDESK_PROGRAM, Settings().set("TINYDESK_DESKTOP", "32x24x32").set("TINYDESK_FLIPS", "8"), end);
}

TEST(FractalTreeBloom, WithoutScreenOrKeyboardItEndsBeforeTheLoop) {
    expect_ends_before_its_loop_without(TINYDESK_PROGRAM, {"screen", "keyboard"});
}
