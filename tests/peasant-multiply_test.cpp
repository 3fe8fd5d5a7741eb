// peasant-multiply: the worked example 12 x 13 stage by stage (the rows one
// by one, the blanking, the result and its underlines, each at the time its
// pauses give), the edge cases B(0) = 0, 1 and 999 and A(0) = 0, the wait for
// the close request and the window it needs. Expected pictures are composed
// here: the texts through the runtime's text drawing on an image of our own
// (the letters are the system font's business), everything else pixel by
// pixel from the layout's coordinates.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "checks.h"
#include "headless_run.h"
#include "picture.h"
#include "tinydesk/draw.h"
#include "tinydesk/image.h"
#include "tinydesk/program.h"
#include "tinydesk/random.h"

// This test draws texts with the runtime, so it says what it is.
const tinydesk::ProgramDescription tinydesk::program_description{"peasant-multiply_test", "tests",
                                                                  tinydesk::DrawingVariant::single_state};

using namespace tinydesk_test;

namespace {
constexpr Colour white = 0xFFFFFF;

// The first seed whose first two draws of 0..999 are as wanted.
std::uint32_t seed_where(const std::function<bool(int, int)>& wanted) {
    for (std::uint32_t seed = 1; seed < 50000000; ++seed) {
        tinydesk::random_seed(seed);
        const int a = tinydesk::random_int(999);
        const int b = tinydesk::random_int(999);
        if (wanted(a, b)) return seed;
    }
    return 0;
}

struct Work {
    std::vector<int> A, B;  // the rows' numbers, B ending with its 0
    int n = 0;              // the rows written
};

Work work(int a, int b) {
    Work w;
    w.A.push_back(a);
    w.B.push_back(b);
    while (w.B.back() > 0) {
        w.A.push_back(w.A.back() * 2);
        w.B.push_back(w.B.back() / 2);
    }
    w.n = static_cast<int>(w.B.size()) - 1;
    return w;
}

// How far the animation has come.
struct Stage {
    int rows;      // rows written
    int blanked;   // blanking turns done (rows 0.. tested), -1 for none
    bool result;   // the result line and its lines drawn
};

// The picture as far as the stage, on a white 300 x 300 client area.
Picture expected(int a, int b, Stage stage, int* result_width = nullptr) {
    const Work w = work(a, b);
    using namespace tinydesk;
    EXPECT_NE(image_create(0, 300, 300, 32), 0u);
    draw_begin(image_get_canvas(0));
    draw_set_mode(1);
    auto fill = [](int left, int top, int right, int bottom) {
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x) draw_set_pixel(x, y, white);
    };
    auto rule = [](int left, int right, int y) {
        for (int x = left; x <= right; ++x) draw_set_pixel(x, y, 0);
    };
    const std::string product = std::to_string(static_cast<std::int64_t>(a) * b);
    fill(0, 0, 299, 299);
    draw_put_text(5, 5, std::to_string(a) + " \xD7 " + std::to_string(b) + "  = " + product);
    rule(5, 294, 25);
    for (int i = 0; i < stage.rows; ++i) {
        draw_put_text(5, 30 + 20 * i, std::to_string(w.A[static_cast<std::size_t>(i)]));
        draw_put_text(105, 30 + 20 * i, std::to_string(w.B[static_cast<std::size_t>(i)]));
    }
    for (int k = 0; k <= stage.blanked; ++k)
        if (w.B[static_cast<std::size_t>(k)] % 2 == 0) fill(5, 30 + 20 * k, 299, 49 + 20 * k);
    if (stage.result) {
        const std::string result = "= " + product;
        draw_put_text(5, 40 + 20 * w.n, result);
        rule(5, 294, 35 + 20 * w.n);
        const int width = draw_measure_text(result);
        if (result_width) *result_width = width;
        rule(5, 4 + width, 60 + 20 * w.n);
        rule(5, 4 + width, 62 + 20 * w.n);
    }
    Picture picture = make_picture(300, 300, 0);
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 300; ++x) picture.set(x, y, draw_get_pixel(x, y));
    draw_end();
    return picture;
}

Picture whole(int a, int b, int* result_width = nullptr) {
    return expected(a, b, {work(a, b).n, work(a, b).n, true}, result_width);
}

RunResult run_seed(std::uint32_t seed, const std::string& ms_limit, const std::string& script) {
    Settings settings;
    settings.set("TINYDESK_SEED", std::to_string(seed)).with_script(script);
    if (!ms_limit.empty()) settings.set("TINYDESK_MS", ms_limit);
    return run_program(TINYDESK_PROGRAM, settings);
}
}  // namespace

TEST(PeasantMultiply, TheWorkedExampleComesRowByRowThenBlanksThenTheResult) {
    const std::uint32_t seed = seed_where([](int a, int b) { return a == 12 && b == 13; });
    ASSERT_NE(seed, 0u);
    ASSERT_EQ(work(12, 13).n, 4);
    // Rows at 0, 250, 500 and 750 ms, each then held 250 ms; 1000 ms; row 1
    // (B = 6) blanked at 2400 ms, the empty row 4 at 2800 ms, then the result.
    struct Case {
        int ms;
        Stage stage;
    };
    const std::vector<Case> cases = {
        {249, {1, -1, false}},  {250, {2, -1, false}}, {999, {4, -1, false}},
        {2399, {4, -1, false}}, {2400, {4, 3, false}}, {2799, {4, 3, false}},
    };
    for (const Case& c : cases) {
        RunResult run = run_seed(seed, std::to_string(c.ms), "");
        ASSERT_EQ(run.exit_code, 0) << run.describe();
        EXPECT_EQ(exit_reason(run), "time limit");
        const Picture wanted = expected(12, 13, c.stage);
        expect_same_picture(run, read_png(run.final_capture()), wanted, std::to_string(c.ms) + "-ms");
    }

    // Done by 2800 ms; the close request, whenever it comes, ends the wait.
    RunResult run = run_seed(seed, "", "at ms 100 close\n");
    ASSERT_EQ(run.exit_code, 0) << run.describe();
    expect_window(run, 300, 300, "0x00C80001", "Russian Peasant Multiplication");
    EXPECT_EQ(exit_reason(run), "end");
    int width = 0;
    const Picture picture = read_png(run.final_capture());
    expect_same_picture(run, picture, whole(12, 13, &width), "12-x-13");
    // The rule at 115, the result at 120, the underlines at 140 and 142 as wide as it.
    ASSERT_GT(width, 20);
    EXPECT_EQ(picture.at(5, 115), 0);
    EXPECT_EQ(picture.at(294, 115), 0);
    EXPECT_EQ(picture.at(295, 115), white);
    EXPECT_EQ(picture.at(4 + width, 140), 0);
    EXPECT_EQ(picture.at(5 + width, 140), white);
    EXPECT_EQ(picture.at(4 + width, 142), 0);
    EXPECT_EQ(picture.at(20, 141), white);
    // Row 1 (24, 6) is blanked from x = 5 to the window's edge.
    for (int y = 50; y < 70; ++y)
        for (int x = 5; x < 300; ++x) ASSERT_EQ(picture.at(x, y), white) << x << ", " << y;
}

TEST(PeasantMultiply, TheEdgeCasesOfTheNumbers) {
    struct Case {
        const char* what;
        std::function<bool(int, int)> wanted;
    };
    const std::vector<Case> cases = {
        {"B(0) = 0: no rows, the result at y = 40", [](int, int b) { return b == 0; }},
        {"B(0) = 1: one row that stays", [](int a, int b) { return b == 1 && a > 0; }},
        {"B(0) = 999: ten rows, the result at y = 240", [](int a, int b) { return b == 999 && a > 0; }},
        {"A(0) = 0: every doubled number 0", [](int a, int b) { return a == 0 && b > 100; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::uint32_t seed = seed_where(c.wanted);
        ASSERT_NE(seed, 0u);
        tinydesk::random_seed(seed);
        const int a = tinydesk::random_int(999);
        const int b = tinydesk::random_int(999);
        RunResult run = run_seed(seed, "", "at ms 9000 close\n");
        ASSERT_EQ(run.exit_code, 0) << run.describe();
        EXPECT_EQ(exit_reason(run), "end");
        const std::string what = "a-" + std::to_string(a) + "-b-" + std::to_string(b);
        expect_same_picture(run, read_png(run.final_capture()), whole(a, b), what);
    }
    EXPECT_EQ(work(5, 999).n, 10);
    EXPECT_EQ(work(5, 0).n, 0);
}

TEST(PeasantMultiply, TheAnimationTakesAtMostItsPausesAndBZeroTakes1400Ms) {
    // B(0) = 0: 1000 ms, then 400 ms before the empty row's box and the result.
    const std::uint32_t seed = seed_where([](int, int b) { return b == 0; });
    ASSERT_NE(seed, 0u);
    tinydesk::random_seed(seed);
    const int a = tinydesk::random_int(999);
    RunResult early = run_seed(seed, "1399", "");
    ASSERT_EQ(early.exit_code, 0) << early.describe();
    expect_same_picture(early, read_png(early.final_capture()), expected(a, 0, {0, -1, false}), "1399-ms");
    // With nothing to end it, the final wait is endless: the picture is complete.
    RunResult done = run_seed(seed, "", "");
    ASSERT_EQ(done.exit_code, 0) << done.describe();
    EXPECT_EQ(exit_reason(done), "endless wait");
    expect_same_picture(done, read_png(done.final_capture()), whole(a, 0), "waiting");
}

TEST(PeasantMultiply, WithoutItsWindowItEndsAtOnce) {
    expect_ends_before_its_loop_without(TINYDESK_PROGRAM, {"window"});
}
