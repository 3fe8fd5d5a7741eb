// The devices behind the backend, as a table run against the headless
// backend: each device's calls, what the program is answered, and what the
// log shows.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "in_child.h"
#include "shell.h"
#include "tinydesk/tinydesk.h"

using namespace tinydesk;
using tinydesk_test::note;
using tinydesk_test::run_in_child;

const ProgramDescription tinydesk::program_description{"runtime_devices_test", "tests", DrawingVariant::context};

namespace {

std::string cursor_text() {
    // The start value lies apart from the positions expected below, so a call that reports success
    // without writing the point is noticed.
    win32::POINT point{-7, -7};
    const int read = win32::GetCursorPos(&point);
    return "cursor " + std::to_string(read) + " " + std::to_string(point.x) + "," + std::to_string(point.y);
}

// One row of the table. The steps run in a child under the script and record what the program sees
// through note, one line for each call. The notes are compared as one string, the log as a list.
struct Case {
    const char* device;
    std::string script;
    std::function<void()> steps;
    std::string notes;
    // Log entries expected, in order, as "event field=value ..." of the fields named.
    std::vector<std::string> log;
};

// Turns an entry into one comparable line. The fields come in the order asked for, not in the
// log's own, and an absent field reads "(none)" rather than ending the test. The index tells what
// the field holds: 0 a number, 1 text, otherwise a flag.
std::string describe(const tinydesk_test::LogEntry& entry, const std::vector<std::string>& keys) {
    std::string text = entry.event;
    for (const std::string& key : keys) {
        text += " " + key + "=";
        if (!entry.has(key)) text += "(none)";
        else if (entry.fields.at(key).index() == 0) text += std::to_string(entry.number(key));
        else if (entry.fields.at(key).index() == 1) text += entry.text(key);
        else text += entry.flag(key) ? "true" : "false";
    }
    return text;
}

TEST(BackendContract, EachDeviceOnTheHeadlessBackend) {
    const Case cases[] = {
        {"cursor: at (0, 0) at first, then where the script puts it or the pointer takes it",
         "at event 1 cursor 300 -20\n"
         "at event 2 mouse move 10 20\n",
         [] {
             // The window sits at (5, 30). The script's cursor action names a screen position,
             // used as it is even when negative, while its mouse move counts from the window: 10 +
             // 5 and 20 + 30 give the expected 15,50.
             window_open(0, 5, 30, 100, 100, "");
             note(cursor_text());
             event_poll();
             note(cursor_text());
             event_poll();
             note(cursor_text());
             // A null point is answered with 0 and must not be written through.
             note("no point " + std::to_string(win32::GetCursorPos(nullptr)));
         },
         "cursor 1 0,0\ncursor 1 300,-20\ncursor 1 15,50\nno point 0\n",
         {}},
        {"system keys: the script's keys, seen whatever window has the keyboard",
         "at event 1 key down 1\n"
         "at event 2 key up 1\n",
         [] {
             event_poll();
             // The mask turns the signed 16-bit answer into a positive number. 32769 is 0x8001:
             // held down, and pressed since the last call. That first read clears the low bit, so
             // the second gives 0x8000, or 32768, while the key is still held.
             note("escape " + std::to_string(win32::GetAsyncKeyState(0x1B) & 0xFFFF));
             note("escape " + std::to_string(win32::GetAsyncKeyState(0x1B) & 0xFFFF));
             event_poll();
             note("escape " + std::to_string(win32::GetAsyncKeyState(0x1B) & 0xFFFF));
         },
         "escape 32769\nescape 32768\nescape 0\n",
         {}},
        {"opener: plain addresses are handed on and logged, others refused and logged", "",
         [] {
             for (const Text& address : {Text("https://example.org/a picture.png"), Text("-e rm"), Text(""),
                                         Text("a\nb"), Text("file:///tmp/x\0y", 15)})
                 note(std::to_string(open_address(address)));
         },
         "1\n0\n0\n0\n1\n",
         {"opener address=https://example.org/a picture.png started=true", "opener address=-e rm started=false",
          "opener address= started=false", "opener address=a\nb started=false",
          "opener address=file:///tmp/x started=true"}},
        {"ShellExecuteA: the open verb, or none, without parameters hands its file to the opener", "",
         [] {
             using win32::ShellExecuteA;
             const win32::HWND desktop = win32::GetDesktopWindow();
             const char* address = "https://example.org/p.png";
             // Answers above 32 mean success by the convention of ShellExecuteA. The list is
             // evaluated from left to right, so the log keeps this order. It has three entries for
             // six calls: another verb, parameters and a null file are turned away before the
             // opener, while "-e" reaches it and is refused there.
             for (const win32::HINSTANCE answer :
                  {ShellExecuteA(desktop, "open", address, nullptr, nullptr, win32::SW_SHOWNORMAL),
                   ShellExecuteA(0, nullptr, address, "", nullptr, 0), ShellExecuteA(desktop, "edit", address, nullptr, nullptr, 1),
                   ShellExecuteA(desktop, "open", address, "--new-window", nullptr, 1),
                   ShellExecuteA(desktop, "open", nullptr, nullptr, nullptr, 1),
                   ShellExecuteA(desktop, "open", "-e", nullptr, nullptr, 1)})
                 note(std::to_string(answer));
         },
         "42\n42\n31\n31\n2\n31\n",
         {"opener address=https://example.org/p.png started=true", "opener address=https://example.org/p.png started=true",
          "opener address=-e started=false"}},
        {"music: a readable file plays, a missing one makes no movie", "",
         [] {
             note("init " + std::to_string(movie_init()));
             note("missing " + std::to_string(movie_load(1, "c:\\no\\such.mid")));
             // Playing a number whose load failed must do nothing: the one movie entry expected in
             // the log is that of the load.
             movie_play(1, 0);
         },
         "init 1\nmissing 0\n",
         {"movie_load number=1 found=false"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        // A child for each row gives it a clock, a script position and a log of its own, so the
        // rows can't influence one another.
        const auto run = run_in_child({{"XDG_DATA_HOME", "/nonexistent"}}, c.script, c.steps);
        // After a child that failed, its notes and log would say little, so the test stops here
        // and leaves the remaining rows unrun.
        ASSERT_EQ(run.exit_code, 0) << run.error_text;
        EXPECT_EQ(run.notes, c.notes);
        std::vector<std::string> seen;
        for (const auto& entry : run.log) {
            // Other kinds of entries are passed over, so a row without opener or movie calls
            // expects an empty list however much else its child logged.
            if (entry.event == "opener") seen.push_back(describe(entry, {"address", "started"}));
            if (entry.event.starts_with("movie")) seen.push_back(describe(entry, {"number", "found"}));
        }
        EXPECT_EQ(seen, c.log);
    }
}

}  // namespace
