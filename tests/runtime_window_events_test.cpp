// Events with their data: timers with their ids, shortcuts with their items,
// and the window calls that move, resize and raise a window, as the headless
// log shows them.
#include <gtest/gtest.h>

#include <string>

#include "in_child.h"
#include "tinydesk/tinydesk.h"

using namespace tinydesk;
using tinydesk_test::note;
using tinydesk_test::run_in_child;

// Runs small window programs in a child process and checks them from outside. A test hands over
// environment settings, a script of user input and a lambda; the lambda takes events and notes
// them as lines, and the parent compares the notes and looks up the logged events. Scripted
// actions are tied to the number of the event call, so adding or removing a poll shifts the
// script. Polling leaves the virtual clock where it is, while waits and delays move it, which
// makes the times in the notes exact.
const ProgramDescription tinydesk::program_description{"runtime_window_events_test", "tests", DrawingVariant::context};

namespace {

// The event is taken while the argument is evaluated, so the item and wparam read here belong to
// it. A poll that finds nothing gives zeros throughout.
std::string event_line(WindowEvent event) {
    return std::to_string(event) + " item " + std::to_string(event_get_item()) + " wparam " +
           std::to_string(event_get_wparam()) + " at " + std::to_string(win32::GetTickCount());
}

TEST(WindowTimers, PostTheirIdEveryPeriodOnTheVirtualClock) {
    const auto run = run_in_child({{"TINYDESK_MS", "3500"}}, "", [] {
        const Handle window = window_open(0, 0, 0, 100, 100, "timers");
        note("set " + std::to_string(win32::SetTimer(window, 7, 1000, nullptr)));
        note("set " + std::to_string(win32::SetTimer(window, 2, 1500, nullptr)));
        // No window has this handle, so the call returns 0 and the timer never shows up in the
        // notes.
        note("no window " + std::to_string(win32::SetTimer(window + 1, 3, 100, nullptr)));
        // Takes timer 7 at 1000, timer 2 at 1500, then timer 7 at 2000 and 3000, which leaves
        // timer 2's second event waiting.
        for (int i = 0; i < 4; ++i) note(event_line(event_wait()));
        const int killed = win32::KillTimer(window, 7);
        // The timer is already gone, so the second call returns 0.
        const int again = win32::KillTimer(window, 7);
        note("kill " + std::to_string(killed) + " " + std::to_string(again));
        // Has no exit of its own: after the event waiting at 3000, timer 2 is next due at 4500,
        // beyond the 3500 ms limit that ends the run.
        for (;;) note(event_line(event_wait()));
    });
    ASSERT_EQ(run.exit_code, 0) << run.error_text;
    EXPECT_EQ(run.notes,
              "set 7\nset 2\nno window 0\n"
              "275 item 0 wparam 7 at 1000\n"
              "275 item 0 wparam 2 at 1500\n"
              "275 item 0 wparam 7 at 2000\n"
              "275 item 0 wparam 7 at 3000\n"
              "kill 1 0\n"
              // Timer 2 came due at 3000 too: its event waited behind timer 7's.
              "275 item 0 wparam 2 at 3000\n");
    // Guards the back() below, which is undefined on an empty list.
    ASSERT_FALSE(run.events("exit").empty());
    EXPECT_EQ(run.events("exit").back()->text("reason"), "time limit");
}

TEST(WindowTimers, ABusyProgramGetsOneEventPerTimerAndThePeriodsGoOn) {
    const auto run = run_in_child({}, "", [] {
        const Handle window = window_open(0, 0, 0, 100, 100, "busy");
        win32::SetTimer(window, 1, 100, nullptr);
        win32::SetTimer(window, 9, 0, nullptr);  // 10 ms at least
        // Timer 1 comes due three times in this delay and timer 9 thirty-five times, yet one event
        // of each is left to take.
        runtime_delay(350);
        note(event_line(event_poll()));
        // Timer 9's event still waits; its next period passes without a second one.
        runtime_delay(20);
        note(event_line(event_poll()));
        note(event_line(event_poll()));
        // With the queue empty, the waits move the clock to timer 9's next periods, 380 and 390.
        // Timer 1 is not due again until 400.
        note(event_line(event_wait()));
        note(event_line(event_wait()));
    });
    ASSERT_EQ(run.exit_code, 0) << run.error_text;
    EXPECT_EQ(run.notes,
              "275 item 0 wparam 1 at 350\n"
              "275 item 0 wparam 9 at 370\n"
              "0 item 0 wparam 0 at 370\n"
              "275 item 0 wparam 9 at 380\n"
              "275 item 0 wparam 9 at 390\n");
}

TEST(WindowShortcuts, GiveTheirIdAsTheItemWithoutModifiers) {
    const auto run = run_in_child({},
                                  "at event 1 shortcut 2\n"
                                  "at event 2 key tap 200\n"
                                  "at event 3 key down 42\n"
                                  "at event 3 key tap 208\n"
                                  "at event 4 key up 42\n"
                                  "at event 4 key tap 208\n"
                                  "at event 5 close\n",
                                  [] {
                                      window_open(0, 0, 0, 100, 100, "Zoomlet");
                                      window_add_shortcut(0, 0x26, 1);
                                      window_add_shortcut(0, 0x28, 5);
                                      window_add_shortcut(0, 0x28, 2);  // the key's new id
                                      // The polls are numbered 1 to 5 to match the script. The
                                      // third finds nothing although key 208 was tapped; the
                                      // fourth gets item 2, not 5, once key 42 is up.
                                      for (int call = 1; call <= 5; ++call) note(event_line(event_poll()));
                                  });
    ASSERT_EQ(run.exit_code, 0) << run.error_text;
    EXPECT_EQ(run.notes,
              "13101 item 2 wparam 0 at 0\n"
              "13101 item 1 wparam 0 at 0\n"
              "0 item 0 wparam 0 at 0\n"  // Shift was held
              "13101 item 2 wparam 0 at 0\n"
              "16 item 0 wparam 0 at 0\n");
}

TEST(WindowCalls, MoveResizeAndRaiseWindowsAndTheLogSaysWhere) {
    const auto run = run_in_child({{"TINYDESK_DESKTOP", "800x600x32"}}, "", [] {
        window_open(0, 0, 0, 320, 240, "", 0x00CA0001);
        window_open(1, 5, 30, 600, 150, "Zoomlet");
        window_set_topmost(1, 1);
        // The size is unchanged, so one event 3 is posted and the second poll finds nothing. The
        // later call keeps the position and changes the size, which gives event 5 instead.
        window_resize(0, 10, 20, 320, 240);
        note(event_line(event_poll()));
        note(event_line(event_poll()));
        window_resize(0, 10, 20, 300, 200);
        note(event_line(event_poll()));
        note(std::to_string(window_get_width(0)) + "x" + std::to_string(window_get_height(0)));
        window_resize(7, 1, 2, 3, 4);  // no such window
        window_set_topmost(7, 1);
        window_set_topmost(1, 0);
    });
    ASSERT_EQ(run.exit_code, 0) << run.error_text;
    EXPECT_EQ(run.notes, "3 item 0 wparam 0 at 0\n0 item 0 wparam 0 at 0\n5 item 0 wparam 0 at 0\n300x200\n");
    const auto opened = run.events("window_open");
    ASSERT_EQ(opened.size(), 2u);
    // Opened at 0, 0 but placed by the desktop's size: (800 - 320) / 2 = 240 and (600 - 240) / 2 =
    // 180.
    EXPECT_EQ(opened[0]->number("x"), 240);  // centred
    EXPECT_EQ(opened[0]->number("y"), 180);
    EXPECT_EQ(opened[1]->number("x"), 5);
    EXPECT_EQ(opened[1]->number("y"), 30);
    const auto moves = run.events("window_move");
    // Both calls on window 0 are logged as moves, even the one that only changes the size. The
    // call for window 7 leaves no entry, and the topmost count below shows the same.
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[0]->number("number"), 0);
    EXPECT_EQ(moves[0]->number("x"), 10);
    EXPECT_EQ(moves[0]->number("y"), 20);
    EXPECT_EQ(moves[1]->number("width"), 300);
    EXPECT_EQ(moves[1]->number("height"), 200);
    const auto topmost = run.events("window_topmost");
    ASSERT_EQ(topmost.size(), 2u);
    EXPECT_EQ(topmost[0]->number("number"), 1);
    EXPECT_TRUE(topmost[0]->flag("on"));
    EXPECT_FALSE(topmost[1]->flag("on"));
}

// A resize from the script posts the same event 5 as the program's own, but is logged as
// window_resize, not window_move.
TEST(WindowCalls, TheUsersResizeIsLogged) {
    const auto run = run_in_child({}, "at event 1 resize 200 100\n", [] {
        window_open(0, 0, 0, 320, 240, "", 0x00C40000);
        note(event_line(event_poll()));
    });
    ASSERT_EQ(run.exit_code, 0) << run.error_text;
    EXPECT_EQ(run.notes, "5 item 0 wparam 0 at 0\n");
    const auto resized = run.events("window_resize");
    ASSERT_EQ(resized.size(), 1u);
    EXPECT_EQ(resized[0]->number("width"), 200);
    EXPECT_EQ(resized[0]->number("height"), 100);
}

}  // namespace
