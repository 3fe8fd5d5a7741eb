// swaying-desktop-strip: the band's worked offsets, its rows at their own
// heights (only H - Y near the bottom, cut alike where the sway is negative),
// 264 frames a pass on 768 rows and the reset past H + 32 on 1050 rows, the
// desktop's own pixels in the band, Escape, and the end without its screen or
// keyboard.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "checks.h"
#include "headless_run.h"
#include "picture.h"

using namespace tinydesk_test;

namespace {
struct Band {
    int frame, Y, X;
};

// The screen with the band of rows Y to Y + 255 of the desktop's picture,
// each row at its own height, shifted X pixels right, over black.
Picture band_over_black(const std::function<Colour(int, int)>& desktop, int W, int H, int Y, int X) {
    Picture picture = make_picture(W, H, 0);
    for (int y = std::max(Y, 0); y < std::min(Y + 256, H); ++y)
        for (int x = std::max(X, 0); x < std::min(W + X, W); ++x) picture.set(x, y, desktop(x - X, y));
    return picture;
}

RunResult run_frames(const std::string& desktop, const std::vector<int>& frames, const std::string& image = "") {
    const RunResult run = run_program(TINYDESK_PROGRAM, Settings()
                                                            .set("TINYDESK_DESKTOP", desktop)
                                                            .set("TINYDESK_DESKTOP_IMAGE", image)
                                                            .set("TINYDESK_FLIPS", std::to_string(frames.back()))
                                                            .set("TINYDESK_CAPTURE_FLIPS", flip_list(frames)));
    EXPECT_EQ(run.exit_code, 0) << run.describe();
    return run;
}

void expect_bands(const RunResult& run, const std::function<Colour(int, int)>& desktop, int W, int H,
                  std::initializer_list<Band> bands) {
    for (const Band& band : bands) {
        SCOPED_TRACE(::testing::Message() << "frame " << band.frame << ", Y = " << band.Y << ", X = " << band.X);
        expect_same_picture(run, read_png(run.flip_capture(band.frame)),
                            band_over_black(desktop, W, H, band.Y, band.X), "frame-" + std::to_string(band.frame));
    }
}
}  // namespace

TEST(SwayingDesktopStrip, OnA1024x768DesktopTheBandSwaysDownIn264Frames) {
    // Frame f shows Y = -256 + 4 (f - 1) with X = round(sin(Y / 1024 pi 4) 128 + 10).
    const RunResult run = run_frames("1024x768x32", {1, 2, 33, 65, 97, 256, 257, 264, 265, 266});
    expect_screen(run, 1024, 768, false);
    expect_bands(run, desktop_test_pattern, 1024, 768,
                 {{1, -256, 10},    // nothing of the band on the screen: black
                  {2, -252, 4},     // picture rows 0 to 3 at screen rows 0 to 3
                  {33, -128, -118}, // the left 118 columns cut off, 118 black at the right
                  {65, 0, 10},      // rows 0 to 255, the left 10 columns black
                  {97, 128, 138},   // the largest shift
                  {256, 764, 16},   // only the picture's last 4 rows
                  {257, 768, 10},   // below the screen: black
                  {264, 796, -33},  // the last frame of the pass: black
                  {265, -256, 10},  // the next pass
                  {266, -252, 4}});
    const Picture second = read_png(run.flip_capture(2));
    EXPECT_EQ(second.at(5, 0), desktop_test_pattern(1, 0));
    EXPECT_EQ(second.at(1023, 3), desktop_test_pattern(1019, 3));
    EXPECT_EQ(second.at(3, 0), 0);
    EXPECT_EQ(second.at(100, 4), 0);
}

TEST(SwayingDesktopStrip, On1050RowsTheBandComesBackAfter335Frames) {
    // Y runs -256 to 1080; the next step, 1084, is past H + 32 = 1082. The
    // desktop's own picture shows in the band.
    constexpr int W = 1680, H = 1050;
    const Picture desktop = scattered_picture(W, H);
    const TemporaryPng image("swaying-desktop-strip-test", desktop);
    const RunResult run = run_frames("1680x1050x32", {2, 200, 264, 335, 336, 337}, image.path());
    auto pixel = [&](int x, int y) { return desktop.at(x, y); };
    expect_bands(run, pixel, W, H,
                 {{2, -252, -112},
                  {200, 540, -90},
                  {264, 796, -31},
                  {335, 1080, 135},  // the last frame of the pass: black
                  {336, -256, -110},
                  {337, -252, -112}});
}

TEST(SwayingDesktopStrip, EscapeEndsItAfterThatFramesFlip) {
    expect_scripted_end(TINYDESK_PROGRAM, Settings().set("TINYDESK_FLIPS", "100"), {"at flip 6 key down 1\n", 7, "end"});
}

TEST(SwayingDesktopStrip, WithoutItsScreenOrKeyboardItEndsBeforeTheLoop) {
    expect_ends_before_its_loop_without(TINYDESK_PROGRAM, {"screen", "keyboard"});
}
