// stretch-mandelbrot: exactly 200 frames; chosen frames pixel by pixel
// against the escape test and the noise recomputed here from the replayed
// random draws (frame 1 with its division by a zero sine, frames with a
// negative inside colour, the last frame); the full screen it needs.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "checks.h"
#include "headless_run.h"
#include "picture.h"
#include "tinydesk/random.h"

using namespace tinydesk_test;

namespace {
constexpr int frames = 200;

// The angle of frame f (from 1): f - 1 steps of the f32 constant 0.05.
float angle(int frame) {
    float a = 0;
    for (int f = 1; f < frame; ++f) a = static_cast<float>(static_cast<double>(a) + static_cast<double>(0.05f));
    return a;
}

int inside_k(float a) { return static_cast<int>(std::nearbyint(std::cos(static_cast<double>(a)) * 200.0)); }

// Frame f: its noise comes from the generator's next 307,200 draws, column by
// column; `draw` false only moves the generator on.
Picture next_frame(int frame, bool draw) {
    Picture picture = draw ? make_picture(640, 480, 0) : Picture{};
    const float a = angle(frame);
    const int k = inside_k(a);
    for (int x = 0; x < 640; ++x) {
        for (int y = 0; y < 480; ++y) {
            const Colour noise = (tinydesk::random_int(128) + 64) << 16;
            if (!draw) continue;
            const float cr = static_cast<float>((x - 320.0) / (std::sin(static_cast<double>(a)) * 200.0));
            const float ci = static_cast<float>((y - 240.0) / (std::cos(static_cast<double>(a)) * 200.0));
            picture.set(x, y, stays_in_mandelbrot(cr, ci) ? k + k * 256 + 255 * 65536 : noise);
        }
    }
    return picture;
}

int red(Colour c) { return c & 0xFF; }
int green(Colour c) { return c >> 8 & 0xFF; }
int blue(Colour c) { return c >> 16 & 0xFF; }

}  // namespace

TEST(StretchMandelbrot, TheWorkedInsideColoursShowAtTheCentre) {
    // c = 0 at the centre is inside. Frame 1 (a = 0): k = 200, red 200, green
    // 200, blue 255 (column 320, 0 / 0, is inside). Frame 64 (a = 3.15): k =
    // -200, red 56, green 55, blue 254. Frame 200, the last, has a =
    // 9.950019836425781: k = -173, red 83, green 82, blue 254; then a is
    // 10.000020027160645 and the program ends before a 201st frame.
    struct Worked {
        int frame, x, y;
        Colour colour;
    } worked[] = {{1, 320, 0, 0xFFC8C8}, {1, 320, 479, 0xFFC8C8}, {64, 320, 240, 0xFE3738}, {200, 320, 240, 0xFE5253}};
    const RunResult run = expect_scripted_end(TINYDESK_PROGRAM, Settings().set("TINYDESK_CAPTURE_FLIPS", "1,64,200,201"),
                                              {"", frames, "end"});
    for (const Worked& w : worked) {
        const Picture picture = read_png(run.flip_capture(w.frame));
        ASSERT_TRUE(picture.valid()) << run.describe();
        EXPECT_EQ(picture.at(w.x, w.y), w.colour) << "frame " << w.frame << " at " << w.x << "," << w.y;
    }
}

TEST(StretchMandelbrot, ItShows200FramesOfTheStretchedSetInNoise) {
    // Frames with a negative inside colour: the first, and the first with k = -200.
    int first_negative = 0, lowest = 0;
    for (int f = 1; f <= frames; ++f) {
        const int k = inside_k(angle(f));
        if (k < 0 && first_negative == 0) first_negative = f;
        if (k == -200 && lowest == 0) lowest = f;
    }
    ASSERT_GT(first_negative, 0);
    ASSERT_GT(lowest, 0);
    const std::set<int> checked = {1, 2, first_negative, lowest, frames};
    std::string list = std::to_string(frames + 1);
    for (int f : checked) list += "," + std::to_string(f);

    const std::uint32_t seed = 7;
    // Escape changes nothing; it ends by itself after the 200th flip.
    const RunResult run = expect_scripted_end(
        TINYDESK_PROGRAM, Settings().set("TINYDESK_SEED", std::to_string(seed)).set("TINYDESK_CAPTURE_FLIPS", list),
        {"at flip 3 key tap 1\nat flip 4 key down 1\n", frames, "end"});
    expect_screen(run, 640, 480, false);

    tinydesk::random_seed(seed);
    for (int f = 1; f <= frames; ++f) {
        const bool check = checked.count(f) != 0;
        const Picture expected = next_frame(f, check);
        if (!check) continue;
        const Picture actual = read_png(run.flip_capture(f));
        expect_same_picture(run, actual, expected, "frame-" + std::to_string(f));
        if (f == 1) {
            // The sine is 0: noise everywhere but column 320 (0 / 0), which is inside.
            for (int y = 0; y < 480; ++y) ASSERT_EQ(actual.at(320, y), 0xFFC8C8) << y;
            for (int x : {0, 319, 321, 639})
                for (int y = 0; y < 480; ++y) {
                    ASSERT_EQ(actual.at(x, y) & 0xFF00FFFF, 0) << x << ", " << y;
                    ASSERT_GE(blue(actual.at(x, y)), 64);
                    ASSERT_LE(blue(actual.at(x, y)), 192);
                }
        }
        if (f == 2) {
            // About 10 pixels a unit across and 200 down: a band some 25 columns
            // wide and most of the screen high (its columns miss the thinnest tips).
            int left = 640, right = -1, top = 480, bottom = -1;
            for (int y = 0; y < 480; ++y) {
                for (int x = 0; x < 640; ++x) {
                    if (actual.at(x, y) != expected.at(320, 240)) continue;
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
            EXPECT_GE(left, 295);
            EXPECT_LE(right, 330);
            EXPECT_GE(right - left + 1, 20);
            EXPECT_GE(bottom - top + 1, 350) << top << " to " << bottom;
            EXPECT_LE(bottom - top + 1, 460) << top << " to " << bottom;
        }
        if (f == first_negative || f == lowest) {
            // c = 0 at the centre is inside: red 256 + k, green 255 + k, blue 254.
            const int k = inside_k(angle(f));
            const Colour centre = actual.at(320, 240);
            EXPECT_EQ(red(centre), 256 + k) << "frame " << f;
            EXPECT_EQ(green(centre), 255 + k) << "frame " << f;
            EXPECT_EQ(blue(centre), 254) << "frame " << f;
        }
    }
}

TEST(StretchMandelbrot, WithoutItsScreenItEndsBeforeDrawing) {
    expect_ends_before_its_loop_without(TINYDESK_PROGRAM, {"screen"});
}
