// window-julia: the picture pixel by pixel against the escape-time rule in
// double precision, each key's action, the keys' order of precedence, one
// action per press, the 2-pixel pan, and the two ways it ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "checks.h"
#include "headless_run.h"
#include "picture.h"

using namespace tinydesk_test;

namespace {
constexpr int N = 512;

struct View {
    float zoom = 1.0f;
    float cr = -0.72f;
    float ci = 0.26015f;
    float ox = 256.0f;
    float oy = 256.0f;
};

// Steps that stay within radius 2, at most 128, z in double precision.
int escape_count(const View& view, int x, int y) {
    double zr = (x - 256) / (view.zoom * 0.5 * 512) + (static_cast<double>(view.ox) - 256) / 512;
    double zi = (y - 256) / (view.zoom * 0.5 * 512) + (static_cast<double>(view.oy) - 256) / 512;
    int n = 0;
    for (; n < 128; ++n) {
        const double r = zr, i = zi;
        zr = r * r - i * i + view.cr;
        zi = 2 * r * i + view.ci;
        if (zr * zr + zi * zi > 4.0) break;
    }
    return n;
}

// n to the fourth, held in single precision, then drawn.
Colour shown(int n) {
    return drawn_colour(static_cast<std::int32_t>(static_cast<float>(static_cast<double>(n) * n * n * n)));
}

std::vector<int> counts(const View& view) {
    std::vector<int> n(static_cast<std::size_t>(N * N));
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) n[static_cast<std::size_t>(y * N + x)] = escape_count(view, x, y);
    return n;
}

// The view as plotted, every pixel the colour of its count.
Picture plotted(const View& view) {
    const std::vector<int> n = counts(view);
    Picture picture = make_picture(N, N, 0);
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) picture.set(x, y, shown(n[static_cast<std::size_t>(y * N + x)]));
    return picture;
}

// The run's last picture against the view.
void expect_view(const RunResult& run, const View& view, const std::string& what) {
    expect_same_picture(run, read_png(run.final_capture()), plotted(view), what);
}

// The run's last picture, after the frames that end by `ms`.
RunResult run_until(int ms, const std::string& script) {
    return run_program(TINYDESK_PROGRAM, Settings().set("TINYDESK_MS", std::to_string(ms)).with_script(script));
}
}  // namespace

TEST(WindowJulia, TheColourRuleGivesTheWorkedValuesInTheStartView) {
    // Pixels of the start view that escape after n steps show n^4 as the
    // window's drawing shows it (bits 24 and up into green).
    struct Worked {
        int n;
        Colour colour;
    } worked[] = {{0, 0},           {1, 1},        {2, 16},         {4, 256},       {16, 0x010000},
                  {64, 0x000100},   {127, 0x817F00}, {128, 0x001000}};
    RunResult run = run_until(1000, "at ms 10 key tap 1\n");
    ASSERT_EQ(run.exit_code, 0) << run.describe();
    const Picture picture = read_png(run.final_capture());
    ASSERT_TRUE(picture.valid()) << run.describe();
    const std::vector<int> n = counts(View{});
    for (const Worked& w : worked) {
        const auto at = std::find(n.begin(), n.end(), w.n);
        if (at == n.end()) {
            ADD_FAILURE() << "no pixel of the start view escapes after " << w.n << " steps";
            continue;
        }
        const int i = static_cast<int>(at - n.begin());
        EXPECT_EQ(picture.at(i % N, i / N), w.colour) << "n = " << w.n << " at " << i % N << "," << i / N;
    }
}

TEST(WindowJulia, TheStartViewIsPlottedInTheWindowAndEscapeEndsIt) {
    // Frames end every 20 ms; Escape pressed during the first frame's delay.
    RunResult run = run_until(1000, "at ms 10 key tap 1\n");
    ASSERT_EQ(run.exit_code, 0) << run.describe();
    EXPECT_EQ(exit_reason(run), "end");
    expect_window(run, 512, 512, "0x00C80000", "julia set");
    EXPECT_EQ(run.first_event("screen_open"), nullptr);

    const Picture picture = read_png(run.final_capture());
    expect_same_picture(run, picture, plotted(View{}), "start-view");
    // The set holds points that never escape, and the corners escape at the first step.
    const std::vector<int> n = counts(View{});
    const auto inside = std::find(n.begin(), n.end(), 128);
    ASSERT_NE(inside, n.end());
    const int at = static_cast<int>(inside - n.begin());
    EXPECT_EQ(picture.at(at % N, at / N), 0x001000);
    EXPECT_EQ(n[0], 0);
    EXPECT_EQ(picture.at(0, 0), 0);
}

TEST(WindowJulia, EachKeyChangesTheViewOnce) {
    struct Case {
        const char* name;
        int scan_code;
        View view;  // after the key
    } cases[] = {
        {"A", 30, {.zoom = 2.0f}},
        {"Z", 44, {.zoom = 0.5f}},
        {"S", 31, {.ci = static_cast<float>(0.26015f + static_cast<double>(0.001f))}},
        {"X", 45, {.ci = static_cast<float>(0.26015f - static_cast<double>(0.001f))}},
        {"D", 32, {.cr = static_cast<float>(-0.72f + static_cast<double>(0.001f))}},
        {"C", 46, {.cr = static_cast<float>(-0.72f - static_cast<double>(0.001f))}},
        {"Right", 205, {.ox = 260.0f}},
        {"Left", 203, {.ox = 252.0f}},
        {"Up", 200, {.oy = 252.0f}},
        {"Down", 208, {.oy = 260.0f}},
    };
    for (const Case& c : cases) {
        // The key acts after frame 1; frame 2 shows the new view.
        RunResult run = run_until(30, "at ms 10 key tap " + std::to_string(c.scan_code) + "\n");
        ASSERT_EQ(run.exit_code, 0) << run.describe();
        expect_view(run, c.view, c.name);
    }
}

TEST(WindowJulia, AnArrowKeyMovesThePictureByTwoPixels) {
    struct Case {
        const char* name;
        int scan_code;
        int dx, dy;  // the new picture's pixel (x, y) is the old one's (x + dx, y + dy)
    } cases[] = {{"Right", 205, 2, 0}, {"Left", 203, -2, 0}, {"Down", 208, 0, 2}, {"Up", 200, 0, -2}};
    const std::vector<int> before = counts(View{});
    for (const Case& c : cases) {
        RunResult run = run_until(30, "at ms 10 key tap " + std::to_string(c.scan_code) + "\n");
        ASSERT_EQ(run.exit_code, 0) << run.describe();
        const Picture after = read_png(run.final_capture());
        int wrong = 0;
        for (int y = 2; y < N - 2; ++y)
            for (int x = 2; x < N - 2; ++x)
                if (after.at(x, y) != shown(before[static_cast<std::size_t>((y + c.dy) * N + x + c.dx)])) ++wrong;
        EXPECT_EQ(wrong, 0) << c.name;
    }
}

TEST(WindowJulia, OnlyTheFirstKeyInOrderActsAndTheOthersWaitForLaterFrames) {
    // A and S together: frame 2 has the zoom alone; S was not queried after
    // frame 1, so its press is read after frame 2 and frame 3 has both.
    const std::string both = "at ms 10 key tap 30\nat ms 10 key tap 31\n";
    RunResult second = run_until(30, both);
    ASSERT_EQ(second.exit_code, 0) << second.describe();
    expect_view(second, View{.zoom = 2.0f}, "frame-2-after-A-and-S");
    RunResult third = run_until(50, both);
    ASSERT_EQ(third.exit_code, 0) << third.describe();
    expect_view(third, View{.zoom = 2.0f, .ci = static_cast<float>(0.26015f + static_cast<double>(0.001f))},
                "frame-3-after-A-and-S");
}

TEST(WindowJulia, AHeldKeyActsOnlyOnce) {
    // Held from 10 ms on: frame 4 (drawn at 60 ms) still has the zoom of one press.
    RunResult run = run_until(70, "at ms 10 key down 30\n");
    ASSERT_EQ(run.exit_code, 0) << run.describe();
    EXPECT_EQ(exit_reason(run), "time limit");
    expect_view(run, View{.zoom = 2.0f}, "A-held");
}

TEST(WindowJulia, After150PressesOfZTheZoomIsZeroAndItRunsOnWithInfinitiesAndNaNs) {
    // One press read after each frame; frame 150 (drawn at 3000 ms) has zoom
    // 2^-150, which rounds to 0, so every start point is infinite or NaN.
    std::string script;
    for (int k = 0; k < 150; ++k) script += "at ms " + std::to_string(10 + 20 * k) + " key tap 44\n";
    RunResult run = run_until(3010, script);
    ASSERT_EQ(run.exit_code, 0) << run.describe();
    EXPECT_EQ(exit_reason(run), "time limit");
    const View zero{.zoom = 0.0f};
    const Picture picture = read_png(run.final_capture());
    expect_same_picture(run, picture, plotted(zero), "zoom-0");
    // NaN sums never stop the count: the centre, at 0 / 0, never escapes.
    EXPECT_EQ(escape_count(zero, 256, 256), 128);
    EXPECT_EQ(picture.at(256, 256), 0x001000);
}

TEST(WindowJulia, TheCloseBoxEndsIt) {
    RunResult run = run_until(1000, "at ms 10 close\n");
    ASSERT_EQ(run.exit_code, 0) << run.describe();
    EXPECT_EQ(exit_reason(run), "end");
}

TEST(WindowJulia, WithoutItsWindowItDrawsNothingAndEscapeStillEndsIt) {
    RunResult run = run_program(TINYDESK_PROGRAM, Settings()
                                                      .set("TINYDESK_FAIL", "window")
                                                      .set("TINYDESK_MS", "1000")
                                                      .with_script("at ms 50 key tap 1\n"));
    ASSERT_EQ(run.exit_code, 0) << run.describe();
    EXPECT_EQ(exit_reason(run), "end");
}
