// fullscreen-julia: the picture pixel by pixel against the escape-time rule
// in single precision on the 32-bit full screen, each key's action in its
// turn, a held key acting every pass, the keys' order of precedence, and
// Escape as the only way out.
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
constexpr int W = 800, H = 600;

struct View {
    float zoom = 1.0f;
    float cr = -0.72f;
    float ci = 0.26015f;
    float ox = 400.0f;
    float oy = 300.0f;
};

// Steps that stay within radius 2, at most 128, z held in single precision;
// the scales and offsets are single-precision values too.
int escape_count(const View& view, int x, int y) {
    const float sx = static_cast<float>(view.zoom * 400.0);
    const float sy = static_cast<float>(view.zoom * 300.0);
    const float offx = static_cast<float>((static_cast<double>(view.ox) - 400) * (1.0 / 800));
    const float offy = static_cast<float>((static_cast<double>(view.oy) - 300) * (1.0 / 600));
    float zr = static_cast<float>((x - 400) / static_cast<double>(sx) + offx);
    float zi = static_cast<float>((y - 300) / static_cast<double>(sy) + offy);
    int n = 0;
    for (; n < 128; ++n) {
        const double r = zr, i = zi;
        zr = static_cast<float>(r * r - i * i + view.cr);
        zi = static_cast<float>(2 * r * i + view.ci);
        if (static_cast<double>(zr) * zr + static_cast<double>(zi) * zi > 4.0) break;
    }
    return n;
}

// n to the fourth in single precision, written straight into the X8R8G8B8
// buffer.
Colour shown(int n) {
    return drawn_colour(static_cast<std::int32_t>(static_cast<float>(static_cast<double>(n) * n * n * n)));
}

std::vector<int> counts(const View& view) {
    std::vector<int> n(static_cast<std::size_t>(W * H));
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) n[static_cast<std::size_t>(y * W + x)] = escape_count(view, x, y);
    return n;
}

// The view as plotted, every pixel the colour of its count.
Picture plotted(const View& view) {
    const std::vector<int> n = counts(view);
    Picture picture = make_picture(W, H, 0);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) picture.set(x, y, shown(n[static_cast<std::size_t>(y * W + x)]));
    return picture;
}

// Flip `flip` of the run against the view.
void expect_view(const RunResult& run, int flip, const View& view, const std::string& what) {
    expect_same_picture(run, read_png(run.flip_capture(flip)), plotted(view), what);
}

float plus(float value, double step) { return static_cast<float>(value + step); }
constexpr double c_step = static_cast<double>(0.001f);
}  // namespace

TEST(FullscreenJulia, TheStartViewIsPlottedOnTheFullScreenAndEscapeEndsIt) {
    // Escape is down at the first examination: one picture, then the end.
    const RunResult run =
        expect_scripted_end(TINYDESK_PROGRAM, Settings().set("TINYDESK_MS", "2000"), {"at flip 0 key tap 1\n", 1, "end"});
    expect_screen(run, 800, 600, false);

    const Picture picture = read_png(run.flip_capture(1));
    expect_same_picture(run, picture, plotted(View{}), "start-view");
    // A point that never escapes is red 0, green 16, blue 0; one that escapes at once is black.
    const std::vector<int> n = counts(View{});
    const auto inside = std::find(n.begin(), n.end(), 128);
    ASSERT_NE(inside, n.end());
    const int at = static_cast<int>(inside - n.begin());
    EXPECT_EQ(picture.at(at % W, at / W), 0x001000);
    EXPECT_EQ(n[0], 0);
    EXPECT_EQ(picture.at(0, 0), 0);
    const auto late = std::find(n.begin(), n.end(), 127);
    if (late != n.end()) {
        const int where = static_cast<int>(late - n.begin());
        EXPECT_EQ(picture.at(where % W, where / W), 0x817F00);  // red 0, green 127, blue 129
    }
}

TEST(FullscreenJulia, EachKeyActsInItsTurnAndEachActionIsPlottedAgain) {
    // One key tapped after each flip; the key read at pass k acts after that
    // pass's picture, so flip k + 1 shows it.
    struct Step {
        const char* name;
        int scan_code;
    } steps[] = {{"S", 31}, {"D", 32}, {"A", 30}, {"Right", 205}, {"Down", 208},
                 {"Z", 44}, {"X", 45}, {"C", 46}, {"Left", 203}, {"Up", 200}};
    std::string script;
    for (int k = 0; k < 10; ++k) script += "at flip " + std::to_string(k) + " key tap " + std::to_string(steps[k].scan_code) + "\n";
    script += "at flip 10 key tap 1\n";
    const RunResult run = expect_scripted_end(TINYDESK_PROGRAM, Settings().set("TINYDESK_MS", "5000"), {script, 11, "end"});

    View view;
    expect_view(run, 1, view, "flip-1");
    for (int k = 0; k < 10; ++k) {
        const std::string key = steps[k].name;
        if (key == "A") view.zoom = static_cast<float>(view.zoom * 2.0);
        if (key == "Z") view.zoom = static_cast<float>(view.zoom / 2.0);
        if (key == "S") view.ci = plus(view.ci, c_step);
        if (key == "X") view.ci = plus(view.ci, -c_step);
        if (key == "D") view.cr = plus(view.cr, c_step);
        if (key == "C") view.cr = plus(view.cr, -c_step);
        if (key == "Right") view.ox = plus(view.ox, 4.0 / view.zoom);
        if (key == "Left") view.ox = plus(view.ox, -4.0 / view.zoom);
        if (key == "Up") view.oy = plus(view.oy, -4.0 / view.zoom);
        if (key == "Down") view.oy = plus(view.oy, 4.0 / view.zoom);
        expect_view(run, k + 2, view, "flip-" + std::to_string(k + 2) + "-after-" + key);
    }
}

TEST(FullscreenJulia, AHeldKeyActsOnEveryPass) {
    RunResult run = run_program(TINYDESK_PROGRAM, Settings()
                                                      .set("TINYDESK_FLIPS", "4")
                                                      .set("TINYDESK_CAPTURE_FLIPS", "2,4")
                                                      .with_script("at flip 0 key down 30\n"));
    ASSERT_EQ(run.exit_code, 0) << run.describe();
    expect_view(run, 2, View{.zoom = 2.0f}, "flip-2-A-held");
    expect_view(run, 4, View{.zoom = 8.0f}, "flip-4-A-held");
}

TEST(FullscreenJulia, OfKeysDownTogetherOnlyTheFirstActsAndTheCloseRequestIsIgnored) {
    // A and S down at one examination: the zoom changes, the S press is lost
    // and nothing is plotted again; a close request does not end the program.
    const RunResult run = expect_scripted_end(TINYDESK_PROGRAM, Settings().set("TINYDESK_MS", "500"),
                                              {"at flip 0 key tap 30\nat flip 0 key tap 31\nat ms 100 close\n", 2, "time limit"});
    expect_view(run, 2, View{.zoom = 2.0f}, "flip-2-after-A-and-S");
}

TEST(FullscreenJulia, WithoutItsScreenItEndsBeforeTheLoop) {
    expect_end_before_the_loop_without(TINYDESK_PROGRAM, "screen");
}
