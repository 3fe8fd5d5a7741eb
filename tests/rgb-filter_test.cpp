// rgb-filter, the first build: its credit box before the window, a bitmap
// filtered by the sliders' levels, a cancelled requester that leaves no
// picture (the empty path is loaded and fails), the window and its controls,
// and the window that cannot be opened.
#include <gtest/gtest.h>

#include <string>

#include "checks.h"
#include "headless_run.h"
#include "rgb_filter_checks.h"
#include "scratch.h"

using namespace tinydesk_test;

namespace {
const std::string program = TINYDESK_PROGRAM;

// The close line is added after the given script, so each script part must end with its own
// newline; the empty script leaves just the close at event 40, which ends the run.
RunResult run_with(const std::string& script) {
    return run_program(program, Settings().with_script(script + "at event 40 close\n"));
}

std::string sweep_bitmap() {
    const std::filesystem::path path = scratch_folder("rgb-filter") / "sweep.bmp";
    // Written just when missing, so the tests share one bitmap. A file that is already there is
    // used as it is, even if the sweep's size or content has changed here since.
    if (!std::filesystem::exists(path)) write_bmp(path, channel_sweep(600, 400), 24);
    return path.string();
}

TEST(RgbFilter, ItsCreditBoxComesBeforeItsWindow) {
    const RunResult run = run_with("");
    ASSERT_GE(run.log.size(), 2u) << run.describe();
    EXPECT_EQ(run.log[0].event, "requester");
    EXPECT_EQ(run.log[0].text("kind"), "message");
    EXPECT_EQ(run.log[0].text("title"), "Chroma");
    EXPECT_EQ(run.log[0].text("text"), "Chroma, an RGB channel filter, by the tinydesk authors (alias tinydesk)");
    EXPECT_EQ(run.log[1].event, "window_open");
}

TEST(RgbFilter, EachChannelIsScaledByItsSlidersLevel) {
    const RunResult run = run_with(load_at(1, sweep_bitmap()) + levels_at(3, 200, 100, 50));
    // The expected picture starts from the same 600 x 400 sweep that sweep_bitmap writes; the two
    // sizes have to change together.
    expect_filtered(run, channel_sweep(600, 400), 200, 100, 50, "filtered");
    // Index 0 is the credit box, which is logged as a requester too, so the file requester is the
    // second one.
    const LogEntry* requester = run.events("requester").at(1);
    EXPECT_EQ(requester->text("title"), "BMP Image");
    EXPECT_EQ(requester->text("pattern"), "");
}

TEST(RgbFilter, ACancelledRequesterLeavesNoPictureUntilTheNextLoad) {
    const RunResult cancelled =
        run_with(load_at(1, sweep_bitmap()) + load_at(3, "cancel") + levels_at(5, 100, 150, 200));
    expect_no_picture(cancelled, "cancelled");
    // The same load and cancel as above, then one more load, with the levels moved on from event 5
    // to 7 to come after it. It shows that a cancel does not block later loads.
    const RunResult again = run_with(load_at(1, sweep_bitmap()) + load_at(3, "cancel") + load_at(5, sweep_bitmap()) +
                                     levels_at(7, 100, 150, 200));
    expect_filtered(again, channel_sweep(600, 400), 100, 150, 200, "loaded-again");
}

TEST(RgbFilter, TheWindowHoldsThePictureTheSlidersAndTheButton) {
    expect_window_and_controls(run_with(load_at(1, sweep_bitmap())), "Chroma");
}

TEST(RgbFilter, WithoutItsWindowItEndsBeforeItsLoop) { expect_ends_before_its_loop_without(program, {"window"}); }

}  // namespace
