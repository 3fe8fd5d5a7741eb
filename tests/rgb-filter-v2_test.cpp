// rgb-filter-v2: a 600 x 400 bitmap and a JPEG filtered by the levels of the
// three sliders, level 255 keeping the picture, the other channels at the
// first pass, sliders before a load, a cancelled requester that keeps the
// picture, a failed load that leaves none, a picture of another size, the
// window and its controls, and the window that cannot be opened.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "checks.h"
#include "headless_run.h"
#include "rgb_filter_checks.h"
#include "scratch.h"

using namespace tinydesk_test;

namespace {
const std::string program = TINYDESK_PROGRAM;
const std::filesystem::path folder = scratch_folder("rgb-filter-v2");
const std::string jpeg = TINYDESK_SHARED_DIR "/data/images/jpeg/good/testorig.jpg";

// A run with the script, ended by the close request at a late event call.
RunResult run_with(const std::string& script) {
    return run_program(program, Settings().with_script(script + "at event 40 close\n"));
}

// The test bitmap of the size and depth, written once.
std::string bitmap(int width, int height, int bits) {
    const std::filesystem::path path =
        folder / ("sweep-" + std::to_string(width) + "x" + std::to_string(height) + "-" + std::to_string(bits) + ".bmp");
    if (!std::filesystem::exists(path)) write_bmp(path, channel_sweep(width, height), bits);
    return path.string();
}

TEST(RgbFilterV2, EachChannelIsScaledByItsSlidersLevel) {
    struct Case {
        int bits, blue, green, red;
    } cases[] = {
        {24, 200, 100, 50},
        {32, 7, 254, 128},
        // All at the top keep the picture.
        {24, 255, 255, 255},
        {32, 255, 255, 255},
        // The first pass, from one slider: the others are at 1 (0 or 1 left).
        {24, 1, 1, 255},
    };
    for (const Case& c : cases) {
        const RunResult run = run_with(load_at(1, bitmap(600, 400, c.bits)) + levels_at(3, c.blue, c.green, c.red));
        ASSERT_EQ(run.exit_code, 0) << run.describe();
        expect_filtered(run, channel_sweep(600, 400), c.blue, c.green, c.red,
                        std::to_string(c.bits) + "-" + std::to_string(c.blue) + "-" + std::to_string(c.green) + "-" +
                            std::to_string(c.red));
    }
}

TEST(RgbFilterV2, AJpegIsFilteredLikeABitmap) {
    const RunResult loaded = run_with(load_at(1, jpeg));
    const RunResult filtered = run_with(load_at(1, jpeg) + levels_at(3, 30, 160, 250));
    // Clicking the picture runs a pass with the levels as they are: nothing changes.
    const RunResult clicked = run_with(load_at(1, jpeg) + levels_at(3, 30, 160, 250) +
                                       "at event 8 gadget 5 state 0\nat event 9 gadget 5 state 0\n");
    const Picture original = picture_on_view(loaded);
    expect_filtered(filtered, original, 30, 160, 250, "jpeg");
    expect_filtered(clicked, original, 30, 160, 250, "jpeg-clicked");
}

TEST(RgbFilterV2, SlidersBeforeALoadChangeNothingButTheSliders) {
    const RunResult before = run_with(levels_at(1, 10, 20, 30));
    expect_no_picture(before, "before");
    // Loaded afterwards, the picture is shown as it is until a slider moves.
    const RunResult run = run_with(levels_at(1, 10, 20, 30) + load_at(5, bitmap(600, 400, 24)));
    expect_filtered(run, channel_sweep(600, 400), 255, 255, 255, "loaded-after");
}

TEST(RgbFilterV2, ACancelledRequesterKeepsThePictureAndTheFilter) {
    const RunResult run = run_with(load_at(1, bitmap(600, 400, 24)) + load_at(3, "cancel") +
                                   levels_at(5, 100, 150, 200));
    expect_filtered(run, channel_sweep(600, 400), 100, 150, 200, "cancelled");
    const auto requesters = run.events("requester");
    ASSERT_EQ(requesters.size(), 2u);
    for (const LogEntry* requester : requesters) {
        EXPECT_EQ(requester->text("kind"), "file");
        EXPECT_EQ(requester->text("title"), "Load Img");
        EXPECT_EQ(requester->text("default"), "");
        EXPECT_EQ(requester->text("pattern"), "");
    }
    EXPECT_EQ(requesters[1]->text("answer"), "cancel");
}

TEST(RgbFilterV2, AFailedLoadFreesThePictureAndLaterSlidersChangeNothing) {
    const std::filesystem::path text = folder / "not-a-picture.bmp";
    std::ofstream(text) << "no picture in here\n";
    for (const std::string& failing : {text.string(), (folder / "missing.bmp").string(), folder.string()}) {
        const RunResult run =
            run_with(load_at(1, bitmap(600, 400, 24)) + load_at(3, failing) + levels_at(5, 100, 150, 200));
        expect_no_picture(run, "failed");
    }
}

TEST(RgbFilterV2, APictureOfAnotherSizeIsStretchedTo600By400) {
    const RunResult run = run_with(load_at(1, bitmap(300, 100, 24)));
    const Picture small = channel_sweep(300, 100);
    Picture stretched = make_picture(600, 400, 0);
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 600; ++x) stretched.set(x, y, small.at(x / 2, y / 4));
    expect_same_picture(run, picture_on_view(run), stretched, "stretched");
}

TEST(RgbFilterV2, TheWindowHoldsThePictureTheSlidersAndTheButton) {
    const RunResult run = run_with(load_at(1, bitmap(600, 400, 24)));
    expect_window_and_controls(run, "Chroma v2");
    EXPECT_EQ(exit_reason(run), "end");
}

TEST(RgbFilterV2, WithoutItsWindowItEndsBeforeItsLoop) { expect_ends_before_its_loop_without(program, {"window"}); }

}  // namespace
