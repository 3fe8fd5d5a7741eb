// skyline-bomber: the skyline the random draws build; the bomb's path, the
// blocks it clears and the tail cell blanked when it drops; keys consumed
// while a bomb falls and kept at print columns 37 and 38; the crash on row 15
// at print column 8 scoring 608; a bombing run that clears every building,
// a bomb dropped from row 23 gone in the same step, the win text and the
// wait for Return; the console and the memory block it cannot do without.
// Each flight step takes 50 ms, so step s (row s / 39, print column s % 39)
// reads its key at 50 s ms, and a run limited to 50 s + 25 ms ends in the
// step's delay, showing what step s left.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "checks.h"
#include "console_screen.h"
#include "headless_run.h"
#include "tinydesk/random.h"

using namespace tinydesk_test;

namespace {
const std::string block = "\u2593";
const std::string aircraft = "\u255A\u2550\u256C";

// The buildings' heights in columns 12 to 28, drawn as the skyline is built.
std::array<int, 17> heights(std::uint32_t seed) {
    tinydesk::random_seed(seed);
    std::array<int, 17> built{};
    for (int& height : built) {
        int y = 23;
        while (tinydesk::random_int(5) + 14 <= y) --y;
        height = 23 - y;
    }
    return built;
}

std::uint32_t seed_where(const std::function<bool(const std::array<int, 17>&)>& wanted) {
    for (std::uint32_t seed = 1; seed < 1'000'000; ++seed)
        if (wanted(heights(seed))) return seed;
    ADD_FAILURE() << "no such seed";
    return 1;
}

std::string key_at_step(int step) { return "at ms " + std::to_string(50 * step) + " console key 0x41 a\n"; }

// The run up to what step `step` left, or to its end when step < 0.
RunResult fly(std::uint32_t seed, const std::string& script, int step = -1) {
    Settings settings;
    settings.set("TINYDESK_SEED", std::to_string(seed)).with_script(script);
    if (step >= 0) settings.set("TINYDESK_MS", std::to_string(50 * step + 25));
    RunResult run = run_program(TINYDESK_PROGRAM, settings);
    EXPECT_EQ(run.exit_code, 0) << run.describe();
    return run;
}

int bombs_shown(const ConsoleScreen& screen) { return screen.count("*"); }

// The steps at which keys drop a bomb on each of the 17 buildings in turn,
// each as early as it can: keys are read at print columns 0 to 36, a bomb
// dropped on row r is gone 23 - r steps later, and the next can drop the step
// after that.
std::vector<int> bombing_run() {
    std::set<int> standing;
    for (int x = 12; x <= 28; ++x) standing.insert(x);
    std::vector<int> steps;
    for (int step = 0, free_from = 0; !standing.empty(); ++step) {
        const int row = step / 39, col = step % 39;
        if (step < free_from || col >= 37 || standing.erase(col + 1) == 0) continue;
        steps.push_back(step);
        free_from = step + 24 - row;
    }
    return steps;
}
}  // namespace

TEST(SkylineBomber, BuildsSeventeenBuildingsOfFiveToTenBlocksFromTheDraws) {
    for (std::uint32_t seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const RunResult run = fly(seed, "", 0);
        const ConsoleScreen screen = read_console_screen(run);
        ASSERT_TRUE(screen.valid());
        const std::array<int, 17> built = heights(seed);
        for (int y = 0; y < 25; ++y) {
            for (int x = 0; x < 80; ++x) {
                const bool in_building = x >= 12 && x <= 28 && y <= 23 && y >= 24 - built[static_cast<std::size_t>(x - 12)];
                if (y == 0 && x >= 1 && x <= 3) continue;  // the aircraft
                EXPECT_EQ(screen.at(x, y), in_building ? block : std::string(" ")) << x << "," << y;
            }
        }
        for (int height : built) {
            EXPECT_GE(height, 5);
            EXPECT_LE(height, 10);
        }
        EXPECT_EQ(screen.text(1, 0, 3), aircraft);
    }
    expect_end_before_the_loop_without(TINYDESK_PROGRAM, "console");
}

TEST(SkylineBomber, ABombFallsARowAStepAndClearsEveryBlockBelowIt) {
    // Dropped at step 15 (row 0, print column 15) over column 16.
    const std::uint32_t seed = 1;
    const int high = 24 - heights(seed)[4];  // column 16's top row
    const std::string script = key_at_step(15);
    {
        const ConsoleScreen screen = read_console_screen(fly(seed, script, 15));
        EXPECT_EQ(screen.at(16, 1), "*");
        // The aircraft's tail cell blanked in the drop step.
        EXPECT_EQ(screen.text(15, 0, 4), "  \u2550\u256C");
    }
    {
        const ConsoleScreen screen = read_console_screen(fly(seed, script, 15 + 16));
        EXPECT_EQ(screen.at(16, 17), "*");
        EXPECT_EQ(bombs_shown(screen), 1);
        for (int y = 1; y <= 16; ++y) EXPECT_EQ(screen.at(16, y), " ") << y;
        for (int y = 18; y <= 23; ++y) EXPECT_EQ(screen.at(16, y), y >= high ? block : std::string(" ")) << y;
    }
    EXPECT_EQ(read_console_screen(fly(seed, script, 15 + 22)).at(16, 23), "*");
    {
        // Gone the step after it showed on row 23, its column empty.
        const ConsoleScreen screen = read_console_screen(fly(seed, script, 15 + 23));
        EXPECT_EQ(bombs_shown(screen), 0);
        for (int y = 1; y <= 23; ++y) EXPECT_EQ(screen.at(16, y), " ") << y;
        EXPECT_EQ(screen.at(15, 23), block);
        EXPECT_EQ(screen.at(17, 23), block);
    }
}

TEST(SkylineBomber, KeysAreConsumedWhileABombFallsAndWaitNearTheRightEdge) {
    // The bomb of step 3 is gone at step 26: the key of step 5 was used up.
    const std::string consumed = key_at_step(3) + key_at_step(5);
    EXPECT_EQ(bombs_shown(read_console_screen(fly(1, consumed, 20))), 1);
    EXPECT_EQ(bombs_shown(read_console_screen(fly(1, consumed, 28))), 0);
    // Pressed at print column 37, read at column 0 of row 1 (step 39).
    const std::string pending = key_at_step(37);
    EXPECT_EQ(bombs_shown(read_console_screen(fly(1, pending, 38))), 0);
    EXPECT_EQ(read_console_screen(fly(1, pending, 39)).at(1, 2), "*");
}

TEST(SkylineBomber, ACrashOnRow15AtColumn8Scores608AndWaitsForReturn) {
    // Column 12 nine blocks high, its top on row 15, and nothing on row 14.
    const std::uint32_t seed = seed_where([](const std::array<int, 17>& built) {
        if (built[0] != 9) return false;
        for (int height : built)
            if (height > 9) return false;
        return true;
    });
    const RunResult run = fly(seed, "at ms 100000 console line\n");
    EXPECT_EQ(exit_reason(run), "end");
    EXPECT_EQ(run.first_event("exit")->number("ms"), 100000);
    const ConsoleScreen screen = read_console_screen(run);
    EXPECT_EQ(screen.text(0, 0, 16), "   SCORE : 608  ") << screen.shown();
    // The aircraft fell straight down from row 15 to row 23, rubbing out its way.
    EXPECT_EQ(screen.text(9, 23, 3), aircraft);
    for (int y = 15; y <= 22; ++y) EXPECT_EQ(screen.text(9, y, 3), "   ") << y;
    EXPECT_EQ(screen.at(12, 15), block);
    // Without Return it waits for ever.
    EXPECT_EQ(exit_reason(fly(seed, "")), "endless wait");
}

TEST(SkylineBomber, ABombingRunClearsTheCityAndTheMissionIsAccomplished) {
    // Buildings of at most 7 blocks: the aircraft flies rows 0 to 16 whatever
    // stands, and the bombing run is over by row 13.
    const std::uint32_t seed = seed_where([](const std::array<int, 17>& built) {
        for (int height : built)
            if (height > 7) return false;
        return true;
    });
    std::string script;
    for (int step : bombing_run()) script += key_at_step(step);
    // From row 23 (step 902, print column 5) a bomb is gone in its own step.
    script += key_at_step(23 * 39 + 5);
    {
        const ConsoleScreen screen = read_console_screen(fly(seed, script, 23 * 39 + 5));
        EXPECT_EQ(bombs_shown(screen), 0) << screen.shown();
        EXPECT_EQ(screen.text(5, 23, 4), "  \u2550\u256C");
        EXPECT_EQ(screen.count(block), 0);
    }
    const RunResult run = fly(seed, script + "at ms 60000 console line\n");
    EXPECT_EQ(exit_reason(run), "end");
    EXPECT_EQ(run.first_event("exit")->number("ms"), 60000);
    const ConsoleScreen screen = read_console_screen(run);
    EXPECT_EQ(screen.text(0, 0, 28), "   **MISSION ACCOMPLIE !**  ");
}

TEST(SkylineBomber, WithoutItsMemoryBlockItEndsInOrder) {
    const RunResult run = run_program(TINYDESK_PROGRAM, Settings().set("TINYDESK_FAIL", "memory"));
    EXPECT_EQ(run.exit_code, 0) << run.describe();
    EXPECT_EQ(exit_reason(run), "out of memory");
    EXPECT_EQ(run.first_event("console_open"), nullptr);
}
