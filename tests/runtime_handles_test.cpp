// Numbered objects and handles: the table every kind of numbered object
// keeps, and the one allocator that keeps handles of every kind apart.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "handles.h"
#include "in_child.h"
#include "numbered_table.h"
#include "tinydesk/tinydesk.h"

using namespace tinydesk;
using tinydesk_test::note;
using tinydesk_test::run_in_child;

const ProgramDescription tinydesk::program_description{"runtime_handles_test", "tests", DrawingVariant::context};

namespace {

struct Thing {
    std::string name;
};
std::vector<std::string> released;  // "number:name", in the order freed
NumberedTable<Thing>* watched = nullptr;

void note_release(int number, Thing& thing) {
    // The number is gone from the table by the time its release step runs.
    released.push_back(std::to_string(number) + ":" + thing.name + (watched->find(number) ? " still found" : ""));
}

TEST(NumberedTable, CreatesReplacesFindsAndFrees) {
    NumberedTable<Thing> table(note_release);
    watched = &table;
    released.clear();
    struct Step {
        const char* what;
        int number;
        const char* name;  // for create
        std::vector<std::string> released_after;
    };
    const Step steps[] = {
        {"create", 5, "a", {}},
        {"create", 2, "b", {}},
        {"create", 5, "c", {"5:a"}},  // a used number frees the old object first
        {"free", 9, "", {"5:a"}},     // a missing number does nothing
        {"free", 2, "", {"5:a", "2:b"}},
        {"create", 0, "d", {"5:a", "2:b"}},
        {"free_all", 0, "", {"5:a", "2:b", "0:d", "5:c"}},  // lowest number first
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.what) + " " + std::to_string(step.number));
        const std::string what = step.what;
        if (what == "create") {
            Thing& made = table.create(step.number);
            made.name = step.name;
            EXPECT_EQ(table.find(step.number), &made);
        } else if (what == "free") {
            table.free(step.number);
            EXPECT_EQ(table.find(step.number), nullptr);
        } else {
            table.free_all();
            EXPECT_TRUE(table.empty());
        }
        EXPECT_EQ(released, step.released_after);
    }
    EXPECT_EQ(table.find(5), nullptr);
    EXPECT_EQ(table.find_if([](const Thing&) { return true; }), nullptr);
}

TEST(Handles, NeverMeetEachOtherOrTheDesktopsHoweverLongTheProgramRuns) {
    const auto run = run_in_child({}, "", [] {
        std::set<Handle> seen{win32::GetDesktopWindow(), win32::GetDC(win32::GetDesktopWindow())};
        std::vector<std::string> clashes;
        auto take = [&](const char* kind, Handle handle) {
            if (handle == 0) clashes.push_back(std::string(kind) + " got no handle");
            else if (!seen.insert(handle).second) clashes.push_back(std::string(kind) + " repeats a handle");
        };
        // Seventeen windows: the 17th once had the desktop window's handle.
        for (int number = 0; number < 17; ++number) take("window", window_open(number, 0, 0, 8, 8, ""));
        note("17th window's context " + std::to_string(win32::GetDC(window_get_handle(16))));
        screen_init();
        note("screen on the desktop " + std::to_string(screen_open_windowed(win32::GetDesktopWindow(), 0, 0, 8, 8, 0, 0, 0)));
        for (int number = 0; number < 40; ++number) take("image", image_create(number % 3, 4, 4));
        // Drawings once counted up into the desktop's context after 65,536 of them.
        for (int drawing = 0; drawing < 70'000; ++drawing) {
            take("drawing", draw_begin(image_get_canvas(0)));
            draw_end();
        }
        take("library", library_open(0, "tinydesk_probe.dll"));
        note(clashes.empty() ? "no clashes" : clashes.front() + " (" + std::to_string(clashes.size()) + ")");
    });
    ASSERT_EQ(run.exit_code, 0) << run.error_text;
    EXPECT_EQ(run.notes, "17th window's context 0\nscreen on the desktop 0\nno clashes\n");
}

}  // namespace
