// The headless log's further lines (files written, sounds, what the script
// said that nothing took up) and the settings refused before a run starts.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "facilities.h"
#include "in_child.h"
#include "journal.h"
#include "tinydesk/tinydesk.h"

using namespace tinydesk;
using tinydesk_test::run_in_child;

const ProgramDescription tinydesk::program_description{"runtime_journal_test", "tests", DrawingVariant::context};

namespace {

TEST(Journal, FilesWrittenHaveTheirLine) {
    const auto run = run_in_child({}, "", [] {
        journal_file_written("/tmp/GJ", 1234, true);
    });
    ASSERT_EQ(run.exit_code, 0) << run.error_text;
    const auto written = run.events("file_write");
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0]->text("path"), "/tmp/GJ");
    EXPECT_EQ(written[0]->number("bytes"), 1234);
    EXPECT_TRUE(written[0]->flag("complete"));
}

TEST(Journal, WhatTheScriptSaidAndNothingTookUpIsToldAtExit) {
    const auto run = run_in_child({},
                                  "at event 1 close\n"              // no window yet
                                  "at event 2 shortcut 4\n"         // no such shortcut
                                  "at event 2 shortcut 1\n"         // taken
                                  "at ms 99999 key tap 1\n"         // its time never comes
                                  "at flip 3 mouse down 1\n"        // nor its flip
                                  "at ms 0 answer colour 0xFF\n",   // no requester asks
                                  [] {
                                      event_poll();
                                      window_open(0, 0, 0, 10, 10, "");
                                      window_add_shortcut(0, 0x26, 1);
                                      event_poll();
                                  });
    ASSERT_EQ(run.exit_code, 0) << run.error_text;
    std::vector<std::string> told;
    for (const auto* entry : run.events("script_unused")) {
        told.push_back((entry->has("line") ? std::to_string(entry->number("line")) + " " : "") +
                       entry->text("action") + ": " + entry->text("reason"));
    }
    EXPECT_EQ(told, (std::vector<std::string>{
                        "1 close: no window was open",
                        "2 shortcut: no window has a shortcut of that id",
                        "4 key tap: its time never came",
                        "5 mouse down: its time never came",
                        "answer colour: no requester asked for it",
                    }));
    // They come before the exit, which stays the last line.
    EXPECT_EQ(run.log.back().event, "exit");
}

TEST(Journal, AnUnknownFacilityStopsTheRunFirst) {
    struct Case {
        std::vector<std::pair<std::string, std::string>> variables;
        std::string script;
        std::string message;  // the start of standard error
    };
    const Case cases[] = {
        {{{"TINYDESK_FAIL", "window,joystick"}}, "",
         "tinydesk: TINYDESK_FAIL: 'joystick' is not a facility (the facilities are " + known_facility_names() + ")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const auto run = run_in_child(c.variables, c.script, [] { tinydesk_test::note("the program ran"); });
        EXPECT_EQ(run.exit_code, 2);
        EXPECT_EQ(run.notes, "");
        EXPECT_EQ(run.error_text.rfind(c.message, 0), 0u) << run.error_text;
    }
    // Every facility the runtime asks about is in the one list.
    for (const char* name : {"window", "screen", "keyboard", "mouse", "sprite3d", "library", "console", "memory",
                             "sound", "camera", "dialog"})
        EXPECT_TRUE(known_facility(name)) << name;
}

}  // namespace
