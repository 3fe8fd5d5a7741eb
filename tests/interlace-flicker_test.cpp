// interlace-flicker: the rows and columns pairs in the two buffers, Space
// taking effect on its release, Escape at the end of a pass, a black or
// cancelled colour drawing black lines, and the exits without a screen or
// keyboard.
#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "checks.h"
#include "headless_run.h"
#include "picture.h"

using namespace tinydesk_test;

namespace {
constexpr int W = 800, H = 600;
constexpr Colour chosen = 0x123456;

enum class Lines { rows, columns };

// One buffer: every other row or column, from line `first`, on black.
Picture buffer(Lines lines, int first, Colour colour) {
    Picture picture = make_picture(W, H, 0);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            if ((lines == Lines::rows ? y : x) % 2 == first) picture.set(x, y, colour);
    return picture;
}

struct Shown {
    Lines lines;
    int first;
};

void expect_flips(const RunResult& run, const std::vector<Shown>& shown, Colour colour) {
    for (std::size_t n = 0; n < shown.size(); ++n) {
        const int flip = static_cast<int>(n) + 1;
        expect_same_picture(run, read_png(run.flip_capture(flip)), buffer(shown[n].lines, shown[n].first, colour),
                            "flip-" + std::to_string(flip));
    }
}

// The colour dialog comes before the screen: the answer that picks the chosen colour.
constexpr const char* answer_chosen = "at flip 0 answer colour 0x123456\n";
}  // namespace

TEST(InterlaceFlicker, TheTwoBuffersHoldTheEvenAndTheOddRows) {
    RunResult run = run_program(TINYDESK_PROGRAM, Settings()
                                                      .set("TINYDESK_FLIPS", "4")
                                                      .set("TINYDESK_CAPTURE_FLIPS", "1-4")
                                                      .with_script(answer_chosen));
    ASSERT_EQ(run.exit_code, 0) << run.describe();
    // The set-up's flip shows the even rows at once; each pass then shows the other buffer.
    expect_flips(run, {{Lines::rows, 0}, {Lines::rows, 1}, {Lines::rows, 0}, {Lines::rows, 1}}, chosen);
    const Picture odd = read_png(run.flip_capture(2));
    EXPECT_EQ(odd.at(0, 599), chosen);
    EXPECT_EQ(odd.at(799, 599), chosen);
    EXPECT_EQ(odd.at(799, 598), 0);

    // The dialog comes before the screen, which is 800 x 600 and titled "fs".
    std::size_t requester = run.log.size(), screen = run.log.size();
    for (std::size_t i = 0; i < run.log.size(); ++i) {
        if (run.log[i].event == "requester" && requester == run.log.size()) requester = i;
        if (run.log[i].event == "screen_open" && screen == run.log.size()) screen = i;
    }
    ASSERT_LT(screen, run.log.size()) << run.describe();
    ASSERT_LT(requester, screen) << run.describe();
    EXPECT_EQ(run.log[requester].text("kind"), "colour");
    EXPECT_EQ(run.log[screen].number("width"), W);
    EXPECT_EQ(run.log[screen].number("height"), H);
    EXPECT_EQ(run.log[screen].text("title"), "fs");
    EXPECT_FALSE(run.log[screen].flag("windowed"));
}

TEST(InterlaceFlicker, SpaceSwitchesBetweenRowsAndColumnsWhenReleased) {
    // Space held over flips 3 to 5 does nothing; the pass that finds it up
    // draws the columns pair (flip 6 shows the even columns at once, its own
    // flip 7 the odd ones). A tap after flip 8 is seen down by the next pass
    // and released by the one after, which draws the rows pair again.
    RunResult run = run_program(TINYDESK_PROGRAM, Settings()
                                                      .set("TINYDESK_FLIPS", "12")
                                                      .set("TINYDESK_CAPTURE_FLIPS", "1-12")
                                                      .with_script(std::string(answer_chosen) +
                                                                   "at flip 3 key down 57\n"
                                                                   "at flip 5 key up 57\n"
                                                                   "at flip 8 key tap 57\n"));
    ASSERT_EQ(run.exit_code, 0) << run.describe();
    expect_flips(run,
                 {{Lines::rows, 0}, {Lines::rows, 1}, {Lines::rows, 0}, {Lines::rows, 1}, {Lines::rows, 0},
                  {Lines::columns, 0}, {Lines::columns, 1}, {Lines::columns, 0}, {Lines::columns, 1},
                  {Lines::rows, 0}, {Lines::rows, 1}, {Lines::rows, 0}},
                 chosen);
    const Picture odd_columns = read_png(run.flip_capture(7));
    EXPECT_EQ(odd_columns.at(799, 0), chosen);
    EXPECT_EQ(odd_columns.at(799, 599), chosen);
    EXPECT_EQ(odd_columns.at(798, 599), 0);
}

TEST(InterlaceFlicker, EscapeEndsItAtTheEndOfThePass) {
    // Seen by the pass after flip 4, which still flips (5) and sleeps.
    const std::string escape = std::string(answer_chosen) + "at flip 4 key down 1\n";
    const RunResult run = expect_scripted_end(
        TINYDESK_PROGRAM, Settings().set("TINYDESK_FLIPS", "20").set("TINYDESK_CAPTURE_FLIPS", "5,6"),
        {escape, 5, "end"});
    expect_same_picture(run, read_png(run.final_capture()), buffer(Lines::rows, 0, chosen), "final");

    // Flip 5 comes at 366.7 ms (the set-up's flip at 0, then a blank and
    // 100 ms a pass); the delay after it runs to 466.7 ms. A time limit inside
    // that delay ends the run there: the program had not left before sleeping.
    RunResult cut = run_program(TINYDESK_PROGRAM, Settings()
                                                      .set("TINYDESK_MS", "420")
                                                      .set("TINYDESK_CAPTURE_FLIPS", "5")
                                                      .with_script(escape));
    ASSERT_EQ(cut.exit_code, 0) << cut.describe();
    EXPECT_EQ(exit_reason(cut), "time limit");
    EXPECT_TRUE(std::filesystem::exists(cut.flip_capture(5)));
}

TEST(InterlaceFlicker, BlackOrACancelledDialogDrawsBlackLines) {
    // A cancel gives -1, which the single-state lines take as the front colour: black.
    struct Case {
        const char* answer;
        const char* logged;
    };
    for (const Case& test : {Case{"cancel", "-1"}, Case{"0x000000", "0"}}) {
        const std::string answer = std::string("at flip 0 answer colour ") + test.answer + "\n";
        RunResult run = run_program(TINYDESK_PROGRAM, Settings()
                                                          .set("TINYDESK_FLIPS", "8")
                                                          .set("TINYDESK_CAPTURE_FLIPS", "1-8")
                                                          .with_script(answer + "at flip 2 key tap 57\n"));
        ASSERT_EQ(run.exit_code, 0) << run.describe();
        // Rows at flips 1 to 3, then after the tap columns from flip 4: all black.
        for (int flip = 1; flip <= 8; ++flip)
            expect_same_picture(run, read_png(run.flip_capture(flip)), make_picture(W, H, 0),
                                std::string(test.answer) + "-flip-" + std::to_string(flip));
        const LogEntry* requester = run.first_event("requester");
        ASSERT_NE(requester, nullptr) << run.describe();
        EXPECT_EQ(requester->text("answer"), test.logged);
    }
}

TEST(InterlaceFlicker, WithoutItsScreenOrKeyboardItEndsBeforeTheLoop) {
    expect_ends_before_its_loop_without(TINYDESK_PROGRAM, {"screen", "keyboard"},
                                        Settings().with_script(answer_chosen));
}
