// cursor-zoom: the grab's size for every zoom from 2 to 10, the Up and Down
// limits, a new zoom applying from the next pass, the grab following the
// cursor and reaching past the screen's edge, one more pass after the close
// request, and the window that stays on top.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "checks.h"
#include "headless_run.h"
#include "picture.h"
#include "scratch.h"

using namespace tinydesk_test;

namespace {
const std::string program = TINYDESK_PROGRAM;
constexpr int cursor_x = 100, cursor_y = 200;
constexpr Colour red = 0x0000FF, blue = 0xFF0000;

// Script lines pressing a shortcut `times` times, one a pass (passes start
// every 50 ms), from 25 ms on.
std::string presses(int shortcut, int times) {
    std::string lines;
    for (int k = 0; k < times; ++k) lines += "at ms " + std::to_string(25 + 50 * k) + " shortcut " + std::to_string(shortcut) + "\n";
    return lines;
}

// A desktop, blue all over but for a black block of width x height at the
// cursor whose last column and last row are red: a grab of exactly that size
// shows red at its right and bottom edges and no blue anywhere.
std::string desktop_for(int width, int height) {
    const auto path = scratch_folder("cursor-zoom") / ("desktop-" + std::to_string(width) + "x" + std::to_string(height) + ".png");
    Picture desktop = make_picture(1024, 768, blue);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            desktop.set(cursor_x + x, cursor_y + y, x == width - 1 || y == height - 1 ? red : 0);
    write_png(path, desktop);
    return path.string();
}

RunResult zoom_run(const std::string& script, const std::string& desktop = "") {
    return run_program(program, Settings()
                                    .set("TINYDESK_DESKTOP_IMAGE", desktop)
                                    .with_script("at ms 0 cursor " + std::to_string(cursor_x) + " " +
                                                 std::to_string(cursor_y) + "\n" + script));
}

// Whether the picture shown is a grab of the whole block of desktop_for.
void expect_grab_of_the_block(const RunResult& run, const std::string& what) {
    const Picture shown = read_png(run.final_capture());
    ASSERT_EQ(shown.width, 600) << what << "\n" << run.describe();
    ASSERT_EQ(shown.height, 150) << what;
    int blue_seen = 0;
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 600; ++x) blue_seen += (shown.at(x, y) >> 16 & 255) != 0;
    EXPECT_EQ(blue_seen, 0) << what << ": more than the block was grabbed";
    EXPECT_EQ(shown.at(0, 0), 0) << what;
    EXPECT_GT(shown.at(599, 0) & 255, 127) << what << ": the block's last column was not grabbed";
    EXPECT_GT(shown.at(0, 149) & 255, 127) << what << ": the block's last row was not grabbed";
}

TEST(CursorZoom, GrabsSixHundredAndHundredFiftyOverZAtTheCursor) {
    struct Case {
        int zoom, width, height;
        std::string keys;
    } cases[] = {
        {2, 300, 75, presses(2, 1)},  {3, 200, 50, ""},          {4, 150, 37, presses(1, 1)},
        {5, 120, 30, presses(1, 2)},  {6, 100, 25, presses(1, 3)}, {7, 85, 21, presses(1, 4)},
        {8, 75, 18, presses(1, 5)},   {9, 66, 16, presses(1, 6)},  {10, 60, 15, presses(1, 7)},
        // Up at 10 and Down at 2 change nothing.
        {10, 60, 15, presses(1, 9)},  {2, 300, 75, presses(2, 4)},
    };
    for (const Case& c : cases) {
        const int passes = static_cast<int>(std::count(c.keys.begin(), c.keys.end(), '\n'));
        const RunResult run =
            zoom_run(c.keys + "at ms " + std::to_string(75 + 50 * passes) + " close\n", desktop_for(c.width, c.height));
        ASSERT_EQ(run.exit_code, 0) << run.describe();
        expect_grab_of_the_block(run, "Z " + std::to_string(c.zoom) + " after " + std::to_string(passes));
    }
}

TEST(CursorZoom, ANewZoomAppliesFromTheNextPassAndTheCloseRequestGetsOneMorePass) {
    // Passes at 0, 50, 100 ...: the key reaches the pass at 100, which still
    // grabs at Z 3; the time limit ends the run in that pass's pause.
    const std::string block = desktop_for(200, 50);
    const RunResult same_pass = run_program(program, Settings()
                                                         .set("TINYDESK_DESKTOP_IMAGE", block)
                                                         .set("TINYDESK_MS", "140")
                                                         .with_script("at ms 0 cursor 100 200\nat ms 75 shortcut 1\n"));
    expect_grab_of_the_block(same_pass, "the pass of the key");
    const RunResult next_pass = zoom_run("at ms 75 shortcut 1\nat ms 125 close\n", desktop_for(150, 37));
    expect_grab_of_the_block(next_pass, "the pass after the key");
    // The close request, polled by the pass at 150, still gets a grab at
    // the cursor where it is then, and the pause.
    const RunResult closed = zoom_run("at ms 125 close\nat ms 140 cursor 300 400\n");
    EXPECT_EQ(exit_reason(closed), "end");
    EXPECT_EQ(closed.first_event("exit")->number("ms"), 200);
    const Picture shown = read_png(closed.final_capture());
    // The desktop's test pattern: red is x mod 256 and green y mod 256.
    EXPECT_EQ(shown.at(0, 0) & 255, 300 & 255);
    EXPECT_EQ(shown.at(0, 0) >> 8 & 255, 400 & 255);
}

TEST(CursorZoom, TheGrabReachesPastTheScreensEdgeAsBlack) {
    // At Z 3 from (1000, 740) the grab is 200 x 50: 24 columns and 28 rows lie on the screen.
    const RunResult run = run_program(program, Settings().with_script("at ms 0 cursor 1000 740\nat ms 75 close\n"));
    const Picture shown = read_png(run.final_capture());
    ASSERT_TRUE(shown.valid()) << run.describe();
    EXPECT_NE(shown.at(0, 0), 0);
    for (int y = 0; y < 150; ++y) EXPECT_EQ(shown.at(599, y), 0) << y;
    for (int x = 0; x < 600; ++x) EXPECT_EQ(shown.at(x, 149), 0) << x;
    EXPECT_EQ(shown.at(24 * 3 + 6, 0), 0);
    EXPECT_NE(shown.at(24 * 3 - 6, 0), 0);
}

TEST(CursorZoom, ItsWindowStaysOnTop) {
    const RunResult run = zoom_run("at ms 25 close\n");
    expect_window(run, 600, 150, "0x00C80000", "Zoomlet");
    const LogEntry* window = run.first_event("window_open");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->number("x"), 0);
    EXPECT_EQ(window->number("y"), 30);
    const LogEntry* topmost = run.first_event("window_topmost");
    ASSERT_NE(topmost, nullptr) << run.describe();
    EXPECT_TRUE(topmost->flag("on"));
    expect_ends_before_its_loop_without(program, {"window"});
}

}  // namespace
