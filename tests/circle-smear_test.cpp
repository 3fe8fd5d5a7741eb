// circle-smear: the discs and the smear recomputed from the random draws and
// from the previous captured column, the black sweep when the first reads
// are black, the right button seen only once the smear is done, and the exits
// without a screen or a mouse.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "checks.h"
#include "headless_run.h"
#include "picture.h"
#include "tinydesk/random.h"

using namespace tinydesk_test;

namespace {
constexpr int W = 640, H = 480;
constexpr int last_column = W - 2;  // 638: the smear shows columns 2..638, one flip each

// What a 32-bit picture keeps of a colour: bits 24-31 go into green, a
// negative value also sets red.
Colour stored(Colour colour) {
    const auto c = static_cast<std::uint32_t>(colour);
    std::uint32_t kept = (c & 0xFFFFFFu) | ((c >> 24) << 8);
    if (colour < 0) kept |= 0xFFu;
    return static_cast<Colour>(kept & 0xFFFFFFu);
}

// A single-state disc in the colour as the picture keeps it.
void disc(Picture& picture, int cx, int cy, int r, Colour colour) {
    single_state_disc(picture, cx, cy, r, stored(colour));
}

// The discs as the draws of a run with this seed place them.
Picture discs(std::uint32_t seed) {
    tinydesk::random_seed(seed);
    Picture picture = make_picture(W, H, 0);
    for (int n = 0; n < 4096; ++n) {
        const int x = tinydesk::random_int(639);
        const int y = tinydesk::random_int(479);
        disc(picture, x, y, 5, tinydesk::random_int(255));
    }
    return picture;
}

// One column of the smear: s carried in and out.
void smear_column(Picture& picture, int x, std::int32_t& s) {
    for (int y = 2; y <= H - 2; ++y) {
        s += picture.at(x - 1, y - 1);
        s += picture.at(x, y - 1);
        s /= 2;
        disc(picture, x, y, 2, s);
    }
}

// The smear from the discs, keeping the picture after each column in `wanted`
// (a column x is shown by flip x - 1) and the value s before it.
struct Smear {
    std::vector<Picture> after;         // index: column
    std::vector<std::int32_t> s_before;  // index: column
};
Smear smear(Picture picture, const std::vector<int>& wanted) {
    Smear result;
    result.after.resize(W);
    result.s_before.resize(W);
    std::int32_t s = 0;
    for (int x = 2; x <= last_column; ++x) {
        result.s_before[x] = s;
        smear_column(picture, x, s);
        for (int column : wanted)
            if (column == x) result.after[x] = picture;
    }
    return result;
}

// The first seed from `from` whose pixels (1, 1) and (2, 1) are both black, or not.
std::uint32_t seed_with_first_reads(bool black, std::uint32_t from) {
    for (std::uint32_t seed = from; seed < from + 200; ++seed) {
        const Picture picture = discs(seed);
        if ((picture.at(1, 1) == 0 && picture.at(2, 1) == 0) == black) return seed;
    }
    return 0;
}
}  // namespace

TEST(CircleSmear, EachShownColumnFollowsTheSmearRule) {
    const std::uint32_t seed = seed_with_first_reads(false, 1);
    ASSERT_NE(seed, 0u);
    const std::vector<int> flips = {1, 2, 3, 40, 41, 300, 301, 636, 637};
    std::vector<int> columns;
    for (int flip : flips) columns.push_back(flip + 1);
    const Picture start = discs(seed);
    const Smear expected = smear(start, columns);

    RunResult run = run_program(TINYDESK_PROGRAM, Settings()
                                                      .set("TINYDESK_SEED", std::to_string(seed))
                                                      .set("TINYDESK_CAPTURE_FLIPS", flip_list(flips))
                                                      .with_script("at flip 637 mouse down 2\n"));
    ASSERT_EQ(run.exit_code, 0) << run.describe();

    // The first picture shown already holds column 2; the discs alone never appear.
    const Picture first = read_png(run.flip_capture(1));
    expect_same_picture(run, first, expected.after[2], "flip-1");
    bool differs_from_discs = false;
    for (int y = 1; y < H && !differs_from_discs; ++y)
        for (int x = 1; x <= 4; ++x) differs_from_discs |= first.at(x, y) != start.at(x, y);
    EXPECT_TRUE(differs_from_discs) << "the first picture shows the discs alone";

    // Every captured column against the whole smear from the discs.
    for (int flip : flips)
        expect_same_picture(run, read_png(run.flip_capture(flip)), expected.after[flip + 1],
                            "flip-" + std::to_string(flip));

    // And each column recomputed from the picture shown just before it.
    for (int flip : {1, 2, 40, 300, 636}) {
        Picture picture = read_png(run.flip_capture(flip));
        std::int32_t s = expected.s_before[flip + 2];
        smear_column(picture, flip + 2, s);
        expect_same_picture(run, read_png(run.flip_capture(flip + 1)), picture,
                            "column-" + std::to_string(flip + 2) + "-from-flip-" + std::to_string(flip));
    }

    // s outgrows 24 bits: bit 24 is kept in green, so the value drawn is not the value carried.
    bool carried_past_24_bits = false;
    for (int x = 2; x <= last_column; ++x) carried_past_24_bits |= expected.s_before[x] > 0xFFFFFF;
    EXPECT_TRUE(carried_past_24_bits) << "seed " << seed << " never takes s past 0xFFFFFF";

    // The last picture stays: the final one is the last column's.
    expect_same_picture(run, read_png(run.final_capture()), expected.after[last_column], "final");
    EXPECT_EQ(exit_reason(run), "end");
    expect_screen(run, W, H, false);
}

TEST(CircleSmear, BlackFirstReadsPaintEverythingButTheFirstRowAndColumnBlack) {
    const std::uint32_t seed = seed_with_first_reads(true, 1);
    ASSERT_NE(seed, 0u);
    const Picture start = discs(seed);
    RunResult run = run_program(TINYDESK_PROGRAM, Settings()
                                                      .set("TINYDESK_SEED", std::to_string(seed))
                                                      .set("TINYDESK_CAPTURE_FLIPS", "1")
                                                      .with_script("at flip 637 mouse down 2\n"));
    ASSERT_EQ(run.exit_code, 0) << run.describe();
    // s starts at 0 and stays 0: the circles cover columns 1..640 and rows 1..480.
    Picture expected = start;
    for (int y = 1; y < H; ++y)
        for (int x = 1; x < W; ++x) expected.set(x, y, 0);
    expect_same_picture(run, read_png(run.final_capture()), expected, "final");
    // Column 2's circles reach columns 1 to 4 only.
    Picture after_column_2 = start;
    for (int y = 1; y < H; ++y)
        for (int x = 1; x <= 4; ++x) after_column_2.set(x, y, 0);
    expect_same_picture(run, read_png(run.flip_capture(1)), after_column_2, "flip-1");
    int lit = 0;
    for (int y = 1; y < H; ++y)
        for (int x = 1; x < W; ++x) lit += start.at(x, y) != 0;
    EXPECT_GT(lit, 10000) << "the discs left little to paint over";
}

TEST(CircleSmear, TheRightButtonIsSeenOnlyAfterTheSmear) {
    // Pressed early and held: the smear still runs all its 637 columns.
    expect_scripted_end(TINYDESK_PROGRAM, Settings().set("TINYDESK_CAPTURE_FLIPS", "637,638"),
                        {"at flip 5 mouse down 2\n", 637, "end"});
    // Pressed and let go during the smear: the first examination after it finds
    // the button up, so the picture stays until the next press.
    const RunResult clicked = run_program(TINYDESK_PROGRAM, Settings().set("TINYDESK_MS", "20000").with_script(
                                                                "at flip 5 mouse down 2\nat flip 6 mouse up 2\n"));
    ASSERT_EQ(clicked.exit_code, 0) << clicked.describe();
    EXPECT_EQ(exit_reason(clicked), "endless wait") << clicked.describe();
}

TEST(CircleSmear, ActionsThatCanNeverComeDueEndTheRunAsAnEndlessWait) {
    // Once the smear is done nothing moves the clock or flips: a later flip or
    // time never comes, whatever the time limit.
    for (const char* script : {"# after the smear\nat flip 700 mouse down 2\n", "# after the smear\nat ms 10700 mouse down 2\n"}) {
        const RunResult run =
            run_program(TINYDESK_PROGRAM, Settings().set("TINYDESK_MS", "20000").with_script(script));
        ASSERT_EQ(run.exit_code, 0) << run.describe();
        EXPECT_EQ(exit_reason(run), "endless wait") << run.describe();
        const LogEntry* left = run.first_event("script_left");
        ASSERT_NE(left, nullptr) << run.describe();
        EXPECT_EQ(left->text("lines"), "2");
        EXPECT_NE(run.error_text.find("line 2 can never come due"), std::string::npos) << run.error_text;
    }
}

TEST(CircleSmear, WithoutItsScreenOrMouseItEndsBeforeDrawing) {
    expect_ends_before_its_loop_without(TINYDESK_PROGRAM, {"screen", "mouse"});
}
