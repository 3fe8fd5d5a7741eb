// additive-swirl: frames pixel for pixel from the seed's replayed draws (the
// first frame's faint blob, the byte carries, columns and rows 0 and 1 never
// written while 799 and 599 are), a scene at the first frame whatever the
// tick count, the guard on a 16-bit desktop, the close request and the
// missing window or screen.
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
constexpr int W = 800, H = 600, particles = 32768;

// The particles as the seed starts them, and the frames they make.
struct Swirl {
    std::vector<float> u = std::vector<float>(particles + 1), v = u, k = u;
    int d = 0;
    // What the last frame's positions did at the guard's edges.
    bool refused_low_edge = false;  // a particle at X or Y 0 or 1, inside otherwise
    bool wrote_high_edge = false;   // a particle written in column 799 or row 599
    std::vector<int> hits;          // particles per pixel in the last frame

    void start_scene() {
        d = tinydesk::random_int(100) + 1;
        for (int n = 1; n <= particles; ++n) {
            const int a = tinydesk::random_int(W) + 1, b = tinydesk::random_int(W) + 1;
            u[n] = static_cast<float>(a);
            v[n] = static_cast<float>(b);
            k[n] = static_cast<float>(1 / std::sqrt(static_cast<double>(a * a + b * b)));
        }
    }

    // The pixel words the frame leaves, the unshown fourth byte dropped.
    std::vector<std::uint32_t> words() {
        std::vector<std::uint32_t> words(W * H);
        hits.assign(W * H, 0);
        refused_low_edge = wrote_high_edge = false;
        for (int n = 1; n <= particles; ++n) {
            const float r = static_cast<float>(std::sqrt(double{u[n]} * u[n] + double{v[n]} * v[n]));
            const float s = static_cast<float>(double{k[n]} * r * double{1.2f});
            const int X = round_to_int((std::sin(double{u[n]}) + std::cos(double{v[n]})) * s + 400.0);
            const int Y = round_to_int((std::cos(double{u[n]}) - std::sin(double{v[n]})) * s + 300.0);
            u[n] = static_cast<float>(u[n] + static_cast<double>(X) / d);
            v[n] = static_cast<float>(v[n] + static_cast<double>(Y) / d);
            k[n] = static_cast<float>(k[n] + 1 / double{r});
            if ((X == 0 || X == 1) && Y >= 0 && Y < H) refused_low_edge = true;
            if ((Y == 0 || Y == 1) && X >= 0 && X < W) refused_low_edge = true;
            if (X > 1 && Y > 1 && X < W && Y < H) {
                const int c = round_to_int(s);
                words[Y * W + X] += static_cast<std::uint32_t>(c + round_to_int(c * 0.4) * 256 + round_to_int(c * 0.2) * 65536);
                ++hits[Y * W + X];
                if (X == W - 1 || Y == H - 1) wrote_high_edge = true;
            }
        }
        for (std::uint32_t& word : words) word &= 0xFFFFFF;
        return words;
    }

    Picture frame() {
        // The lowest byte of a pixel word is blue, the next green, the third red.
        const std::vector<std::uint32_t> shown = words();
        Picture picture = make_picture(W, H, 0);
        for (std::size_t i = 0; i < shown.size(); ++i) {
            picture.rgb[3 * i] = static_cast<std::uint8_t>(shown[i] >> 16);
            picture.rgb[3 * i + 1] = static_cast<std::uint8_t>(shown[i] >> 8);
            picture.rgb[3 * i + 2] = static_cast<std::uint8_t>(shown[i]);
        }
        return picture;
    }
};

// A captured picture as the pixel words it was shown from.
std::vector<std::uint32_t> words_of(const Picture& picture) {
    std::vector<std::uint32_t> words(picture.rgb.size() / 3);
    for (std::size_t i = 0; i < words.size(); ++i)
        words[i] = picture.rgb[3 * i] << 16 | picture.rgb[3 * i + 1] << 8 | picture.rgb[3 * i + 2];
    return words;
}

Settings frames(int count, const std::string& capture) {
    return Settings().set("TINYDESK_FLIPS", std::to_string(count)).set("TINYDESK_CAPTURE_FLIPS", capture);
}
}  // namespace

TEST(AdditiveSwirl, TheFirstFrameIsAFaintBlobWithCarries) {
    tinydesk::random_seed(1);
    Swirl swirl;
    swirl.start_scene();
    const Picture expected = swirl.frame();
    // Every particle lands within 398..402 x 298..302, adding 1 to blue.
    int busiest = 0, total = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const int h = swirl.hits[y * W + x];
            total += h;
            if (h > 0) {
                EXPECT_TRUE(x >= 398 && x <= 402 && y >= 298 && y <= 302) << x << ", " << y;
            }
            if (h > swirl.hits[busiest]) busiest = y * W + x;
        }
    EXPECT_EQ(total, particles);
    const int hits = swirl.hits[busiest];
    ASSERT_GE(hits, 256) << "no pixel of the blob is hit 256 times";

    RunResult run = run_program(TINYDESK_PROGRAM, frames(1, "1"));
    ASSERT_EQ(run.exit_code, 0) << run.describe();
    const Picture frame = read_png(run.flip_capture(1));
    ASSERT_TRUE(frame.valid());
    // 256 hits of 1 carry out of blue into green.
    const Colour carried = frame.at(busiest % W, busiest / W);
    EXPECT_EQ(carried >> 16 & 255, hits & 255);
    EXPECT_EQ(carried >> 8 & 255, hits >> 8);
    EXPECT_EQ(carried & 255, 0);
    expect_same_picture(run, frame, expected, "frame-1");
    expect_window(run, W, H, "0x00C80000");
}

TEST(AdditiveSwirl, ColumnsAndRowsZeroAndOneAreNeverWritten) {
    // The first frames of the scene until one has put a particle on those
    // columns or rows and one has written column 799 or row 599.
    tinydesk::random_seed(1);
    Swirl swirl;
    swirl.start_scene();
    std::vector<Picture> expected;
    bool low = false, high = false;
    while (!(low && high) && expected.size() < 80) {
        expected.push_back(swirl.frame());
        low = low || swirl.refused_low_edge;
        high = high || swirl.wrote_high_edge;
    }
    ASSERT_TRUE(low && high) << "no frame of the first 80 reaches the edges";
    const int count = static_cast<int>(expected.size());

    RunResult run = run_program(TINYDESK_PROGRAM, frames(count, "all"));
    ASSERT_EQ(run.exit_code, 0) << run.describe();
    for (int n = 1; n <= count; ++n) {
        const Picture frame = read_png(run.flip_capture(n));
        ASSERT_TRUE(frame.valid());
        for (int i = 0; i < W; ++i) {
            ASSERT_EQ(frame.at(i, 0), 0) << "frame " << n;
            ASSERT_EQ(frame.at(i, 1), 0) << "frame " << n;
        }
        for (int i = 0; i < H; ++i) {
            ASSERT_EQ(frame.at(0, i), 0) << "frame " << n;
            ASSERT_EQ(frame.at(1, i), 0) << "frame " << n;
        }
        expect_same_picture(run, frame, expected[n - 1], "frame-" + std::to_string(n));
    }
}

TEST(AdditiveSwirl, TheFirstFrameStartsASceneWhateverTheTickCount) {
    struct Case {
        const char* clock;
        bool second_starts_scene;  // next = now + 6000 wrapped below now
    };
    const Case cases[] = {{"0", false}, {"4294967000", false}, {"2147480000", true}};
    for (const Case& c : cases) {
        tinydesk::random_seed(1);
        Swirl swirl;
        swirl.start_scene();
        const Picture first = swirl.frame();
        if (c.second_starts_scene) swirl.start_scene();
        const Picture second = swirl.frame();
        RunResult run = run_program(TINYDESK_PROGRAM, frames(2, "1,2").set("TINYDESK_CLOCK", c.clock));
        ASSERT_EQ(run.exit_code, 0) << run.describe();
        expect_same_picture(run, read_png(run.flip_capture(1)), first, std::string("clock-") + c.clock + "-frame-1");
        expect_same_picture(run, read_png(run.flip_capture(2)), second, std::string("clock-") + c.clock + "-frame-2");
    }
}

TEST(AdditiveSwirl, ANewSceneStartsAtTheFirstFrameAfterSixSeconds) {
    // The last frame on view when the clock passes 6000 ms, found among the
    // frames of the scene begun at 0 ms. The next scene is due in the frame
    // after it, or in the one after that when the clock passed 6000 ms inside
    // that frame's flip.
    RunResult timed = run_program(TINYDESK_PROGRAM, Settings().set("TINYDESK_MS", "6000"));
    ASSERT_EQ(timed.exit_code, 0) << timed.describe();
    const std::vector<std::uint32_t> on_view = words_of(read_png(timed.final_capture()));
    tinydesk::random_seed(1);
    Swirl swirl;
    swirl.start_scene();
    std::vector<Swirl> before;  // the particles before frames shown - 1 and shown
    int shown = 0;
    for (int n = 1; n <= 600 && shown == 0; ++n) {
        before.push_back(swirl);
        if (before.size() > 2) before.erase(before.begin());
        if (swirl.words() == on_view) shown = n;
    }
    ASSERT_GT(shown, 100) << "the picture on view at 6000 ms is no frame of the first scene";
    swirl = before.front();

    const int first = shown - 1, last = shown + 3;
    RunResult run = run_program(TINYDESK_PROGRAM, frames(last, std::to_string(first) + "-" + std::to_string(last)));
    ASSERT_EQ(run.exit_code, 0) << run.describe();
    // Each frame either goes on with the scene or, once, starts the next one.
    int restart = 0;
    for (int n = first; n <= last; ++n) {
        const Picture actual = read_png(run.flip_capture(n));
        Swirl going_on = swirl;
        const Picture continued = going_on.frame();
        if (restart != 0 || actual.rgb == continued.rgb) {
            expect_same_picture(run, actual, continued, "frame-" + std::to_string(n));
            swirl = std::move(going_on);
            continue;
        }
        restart = n;
        swirl.start_scene();
        expect_same_picture(run, actual, swirl.frame(), "new-scene-frame-" + std::to_string(n));
    }
    EXPECT_TRUE(restart == shown + 1 || restart == shown + 2)
        << "the new scene came in frame " << restart << ", and frame " << shown << " was on view at 6000 ms";
}

TEST(AdditiveSwirl, OnA16BitDesktopNothingIsWritten) {
    RunResult run = run_program(TINYDESK_PROGRAM, frames(3, "1,3").set("TINYDESK_DESKTOP", "1024x768x16"));
    ASSERT_EQ(run.exit_code, 0) << run.describe();
    EXPECT_EQ(exit_reason(run), "flip limit");
    for (int n : {1, 3}) {
        const Picture frame = read_png(run.flip_capture(n));
        ASSERT_TRUE(frame.valid());
        int lit = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) lit += frame.at(x, y) != 0;
        EXPECT_EQ(lit, 0) << "frame " << n;
    }
}

TEST(AdditiveSwirl, TheCloseRequestEndsItBeforeTheNextFrame) {
    expect_scripted_end(TINYDESK_PROGRAM, frames(5, "all"), {"at flip 2 close\n", 2, "end"});
}

TEST(AdditiveSwirl, WithoutItsWindowOrScreenItEndsBeforeTheLoop) {
    expect_ends_before_its_loop_without(TINYDESK_PROGRAM, {"window", "screen"});
}
