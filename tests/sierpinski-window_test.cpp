// sierpinski-window: whole passes on a small window against the four tests
// recomputed here from the replayed random draws, the close request taken
// in the middle of a pass, resizing that waits for the next pass, and the
// window it cannot do without. The program never waits, so the script acts
// on its event calls: one a column, the first in the first pass's column 0.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "checks.h"
#include "headless_run.h"
#include "picture.h"
#include "tinydesk/random.h"

using namespace tinydesk_test;

namespace {

struct Draws {
    int r, g, b, c;
};

// A pass's four draws, in the order they are made.
Draws draw_pass() {
    Draws d;
    d.r = tinydesk::random_int(255);
    d.g = tinydesk::random_int(255);
    d.b = tinydesk::random_int(255);
    d.c = tinydesk::random_int(0xFFFFFF);
    return d;
}

Colour rgb(int red, int green, int blue) { return red + green * 256 + blue * 65536; }

// The window's client area: what was drawn stays when it is resized, the new
// area is black, and plots outside it are lost.
struct Client {
    int width = 800, height = 600;
    std::vector<Colour> pixels = std::vector<Colour>(800 * 600, 0);

    void plot(int x, int y, Colour colour) {
        if (x >= 0 && y >= 0 && x < width && y < height) pixels[static_cast<std::size_t>(y * width + x)] = colour;
    }
    void resize(int w, int h) {
        std::vector<Colour> resized(static_cast<std::size_t>(w * h), 0);
        for (int y = 0; y < std::min(h, height); ++y)
            for (int x = 0; x < std::min(w, width); ++x)
                resized[static_cast<std::size_t>(y * w + x)] = pixels[static_cast<std::size_t>(y * width + x)];
        width = w;
        height = h;
        pixels = std::move(resized);
    }
};

struct Action {
    bool close = false;
    int width = 0, height = 0;
};

// The program's passes until the close request, with the script's actions
// applied before the event call of their number looks for an event.
Client expected_picture(std::uint32_t seed, const std::map<int, Action>& script) {
    tinydesk::random_seed(seed);
    Client client;
    int call = 0;
    for (;;) {
        const int W = client.width, H = client.height;
        const Draws d = draw_pass();
        for (int x = 0; x < W; ++x) {
            const auto action = script.find(++call);
            if (action != script.end()) {
                if (action->second.close) return client;
                client.resize(action->second.width, action->second.height);
            }
            for (int y = 0; y < H; ++y) client.plot(x, y, d.c);
            for (int y = 0; y < H; ++y) {
                const int v = x & y;
                if (d.r < d.g && v == x) client.plot(x, y, rgb(d.r, d.g, d.b));
                if (d.g < d.b && v == y) client.plot(W - x, y, rgb(d.g, d.b, d.r));
                // Of the counter's turns only the one equal to v plots.
                if (d.b < d.c && v <= d.b) {
                    if (d.r % 2 == 1) client.plot(x - v, H - y, d.c);
                    else client.plot(x - v, y, d.c);
                }
                if (d.b / 3 <= v && v <= 255) {
                    if (d.g % 2 == 1) client.plot(W - x, y, rgb(v, d.r, d.g));
                    else client.plot(x, H - y, rgb(d.g, v, d.r));
                }
            }
        }
    }
}

std::string script_text(const std::map<int, Action>& script) {
    std::string text;
    for (const auto& [call, action] : script) {
        text += "at event " + std::to_string(call) +
                (action.close ? std::string(" close\n")
                              : " resize " + std::to_string(action.width) + " " + std::to_string(action.height) + "\n");
    }
    return text;
}

// The first seed whose second pass's draws are as wanted.
std::uint32_t seed_where(const std::function<bool(const Draws&)>& wanted) {
    for (std::uint32_t seed = 1; seed < 1000000; ++seed) {
        tinydesk::random_seed(seed);
        draw_pass();
        if (wanted(draw_pass())) return seed;
    }
    return 0;
}

// A run that ignored its close request would never end by itself.
Settings bounded() {
    Settings settings;
    settings.timeout_seconds = 30;
    return settings;
}

void expect_run_matches(std::uint32_t seed, const std::map<int, Action>& script) {
    RunResult run = run_program(TINYDESK_PROGRAM,
                                bounded().set("TINYDESK_SEED", std::to_string(seed)).with_script(script_text(script)));
    ASSERT_EQ(run.exit_code, 0) << run.describe();
    EXPECT_EQ(exit_reason(run), "end");
    const Client client = expected_picture(seed, script);
    Picture expected = make_picture(client.width, client.height, 0);
    for (int y = 0; y < client.height; ++y)
        for (int x = 0; x < client.width; ++x)
            expected.set(x, y, client.pixels[static_cast<std::size_t>(y * client.width + x)]);
    expect_same_picture(run, read_png(run.final_capture()), expected, "seed-" + std::to_string(seed));
}

}  // namespace

// Shrunk to 64 x 48 at the first column of the first 800 x 600 pass, which
// goes on at its own size, clipped; the second pass fills the small window
// and is closed at its column 40.
TEST(SierpinskiWindow, PassesOnASmallWindowFollowTheFourTests) {
    struct Case {
        const char* what;
        std::function<bool(const Draws&)> wanted;
    };
    const std::vector<Case> cases = {
        {"all four tests, r odd, g odd",
         [](const Draws& d) { return d.r < d.g && d.g < d.b && d.b < d.c && d.r % 2 == 1 && d.g % 2 == 1; }},
        {"all four tests, r even, g even",
         [](const Draws& d) { return d.r < d.g && d.g < d.b && d.b < d.c && d.r % 2 == 0 && d.g % 2 == 0; }},
        {"r >= g and g >= b: tests 1 and 2 draw nothing", [](const Draws& d) { return d.r >= d.g && d.g >= d.b; }},
        {"b <= 2: test 3 only where v = 0, test 4 from v = 0", [](const Draws& d) { return d.b <= 2; }},
        {"b >= 250: test 4 only from v = 83", [](const Draws& d) { return d.b >= 250 && d.r < d.g; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::uint32_t seed = seed_where(c.wanted);
        ASSERT_NE(seed, 0u) << "no seed gives " << c.what;
        expect_run_matches(seed, {{1, {false, 64, 48}}, {800 + 1 + 40, {true, 0, 0}}});
    }
}

// A whole 300 x 300 pass, closed at the next pass's first column: where
// column and row share the bit of 256, v passes 255 and test 4 plots nothing.
TEST(SierpinskiWindow, AWholePassReachesPastTheCounterOfTest4) {
    const std::uint32_t seed = seed_where([](const Draws& d) { return d.g % 2 == 0 && d.b < 200; });
    ASSERT_NE(seed, 0u);
    expect_run_matches(seed, {{1, {false, 300, 300}}, {801 + 300, {true, 0, 0}}});
}

// Enlarged in the middle of the second pass: that pass keeps its 64 x 48,
// the third fills 80 x 60 and is closed at its column 30.
TEST(SierpinskiWindow, ResizingTakesEffectAtTheNextPass) {
    const std::uint32_t seed = seed_where([](const Draws& d) { return d.r < d.g && d.g < d.b && d.b < d.c; });
    ASSERT_NE(seed, 0u);
    expect_run_matches(seed, {{1, {false, 64, 48}}, {801 + 10, {false, 80, 60}}, {801 + 64 + 30, {true, 0, 0}}});
}

TEST(SierpinskiWindow, AClosedWindowEndsItAtTheFirstColumn) {
    RunResult run = run_program(TINYDESK_PROGRAM, bounded().with_script("at flip 0 close\n"));
    ASSERT_EQ(run.exit_code, 0) << run.describe();
    expect_window(run, 800, 600, "0x00CC0001", "Glint Jab Sierpinski Triangles");
    EXPECT_EQ(exit_reason(run), "end");
    // Nothing was drawn: the close came with the first column's event.
    expect_same_picture(run, read_png(run.final_capture()), make_picture(800, 600, 0), "closed-at-once");
}

TEST(SierpinskiWindow, ATimedActionNeverComesDueAndTheRunEndsAsAnEndlessWait) {
    // It never waits: its clock stands still, so a close at 100 ms never comes.
    RunResult run = run_program(TINYDESK_PROGRAM, bounded().set("TINYDESK_MS", "1000").with_script("at ms 100 close\n"));
    ASSERT_EQ(run.exit_code, 0) << run.describe();
    EXPECT_EQ(exit_reason(run), "endless wait");
    const LogEntry* left = run.first_event("script_left");
    ASSERT_NE(left, nullptr) << run.describe();
    EXPECT_EQ(left->text("lines"), "1");
}

// Without its window a pass would take no event and never end: the run ends at once.
TEST(SierpinskiWindow, WithoutItsWindowItEndsAtOnce) {
    expect_ends_before_its_loop_without(TINYDESK_PROGRAM, {"window"});
}
