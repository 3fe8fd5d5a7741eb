// The library facility: Windows module names resolved to our modules beside
// the program, entries found and called with word arguments, refusals that
// the log records, and a module working on the program's own runtime.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "in_child.h"
#include "tinydesk/tinydesk.h"

using namespace tinydesk;
using tinydesk_test::note;
using tinydesk_test::run_in_child;

// Each test runs its library calls in a child started by run_in_child, which writes return values
// as notes, and then checks those notes, the exit code and the logged events from outside. The
// notes show what the program saw, the library_open and library_refused events what the runtime
// recorded. A library is known by the number given to library_open, and finding or calling its
// entries depends on that number being open. The tests need tinydesk_probe.so to lie in the same
// folder as the test program.
const ProgramDescription tinydesk::program_description{"runtime_library_test", "tests", DrawingVariant::context};

namespace {

namespace fs = std::filesystem;

// Taken from the running executable and not from the current directory, so the answer holds
// wherever the test is started.
fs::path own_folder() { return fs::read_symlink("/proc/self/exe").parent_path(); }

TEST(Library, LoadsOurModuleByItsWindowsNameAndCallsItsEntries) {
    const auto run = run_in_child({}, "", [] {
        note("open " + std::to_string(library_open(1, "TINYDESK_PROBE.DLL") != 0));
        const Address weigh = library_find_function(1, "probe_weigh");
        // The expected 87654321 is 1 + 2*10 + 3*100 and so on up to 8*10,000,000, so a lost or
        // swapped argument changes the sum.
        note("weigh " + std::to_string(library_call_address(weigh, 1, 2, 3, 4, 5, 6, 7, 8)));
        // Pointers and null pass as words too, as the capture window's creation passes them.
        note("null " + std::to_string(library_call_address(weigh, nullptr, 0, 0, 0, 0, 0, 0, static_cast<const char*>(nullptr))));
        window_open(0, 0, 0, 123, 45, "");
        // The 123 is the width of the window this program has just opened, so the module must
        // share its runtime and not carry a second one.
        note("width " + std::to_string(library_call_address(library_find_function(1, "probe_window_width"), 0)));
        image_create(0, 8, 8);
        draw_begin(image_get_canvas(0));
        library_call_address(library_find_function(1, "probe_plot"), 3, 4, 0x123456);
        // The module plots on the canvas this program began drawing on, and 0x123456 reads back as
        // 1193046 in decimal.
        note("pixel " + std::to_string(draw_get_pixel(3, 4)));
        draw_end();
        // Calling address 0 gives 0 and, as the empty library_refused list below shows, logs no
        // refusal.
        note("nothing " + std::to_string(library_call_address(0, 1, 2)));
    });
    ASSERT_EQ(run.exit_code, 0) << run.error_text;
    EXPECT_EQ(run.notes, "open 1\nweigh 87654321\nnull 0\nwidth 123\npixel 1193046\nnothing 0\n");
    const auto opened = run.events("library_open");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0]->number("number"), 1);
    EXPECT_EQ(opened[0]->text("name"), "TINYDESK_PROBE.DLL");
    EXPECT_EQ(opened[0]->text("path"), (own_folder() / "tinydesk_probe.so").string());
    EXPECT_TRUE(run.events("library_refused").empty());
}

TEST(Library, RefusesWhatIsNotOurModuleAndSaysWhy) {
    // A module in the current directory is never taken, nor one that others may write.
    const fs::path open_copy = own_folder() / "tinydesk_probe_open.so";
    fs::copy_file(own_folder() / "tinydesk_probe.so", open_copy, fs::copy_options::overwrite_existing);
    // Set after the copy, because copy_file also copies the permissions of its source. 0666 lets
    // others write, which is what earns the refusal.
    chmod(open_copy.c_str(), 0666);
    const auto run = run_in_child({}, "", [&] {
        const fs::path here = fs::temp_directory_path() / ("tinydesk-cwd-" + std::to_string(getpid()));
        fs::create_directories(here);
        fs::copy_file(own_folder() / "tinydesk_probe.so", here / "cwdonly.so");
        chdir(here.c_str());
        const char* names[] = {"nothing.dll", "cwdonly.dll", "../bin/tinydesk_probe.dll", "c:\\tinydesk_probe.dll",
                               "", "tinydesk_probe_open.dll"};
        // The index serves as library number too, and the refusals come in the same order, so
        // refused[k] below belongs to names[k].
        for (int number = 0; number < 6; ++number) note(std::to_string(library_open(number, names[number])));
        fs::remove_all(here);
        // A good module loads after six refusals, though the current directory has been removed,
        // as it is sought beside the program.
        library_open(7, "tinydesk_probe.dll");
        note("entry " + std::to_string(library_find_function(7, "no_such_entry")));
        note("no library " + std::to_string(library_find_function(8, "probe_weigh")));
        library_close(7);
        note("closed " + std::to_string(library_find_function(7, "probe_weigh")));
    });
    // Removed before the first ASSERT, which would leave the test early and the copy behind.
    fs::remove(open_copy);
    ASSERT_EQ(run.exit_code, 0) << run.error_text;
    EXPECT_EQ(run.notes, "0\n0\n0\n0\n0\n0\nentry 0\nno library 0\nclosed 0\n");
    const auto refused = run.events("library_refused");
    // Six names and one missing entry make seven. Looking in number 8, which was never opened, or
    // in the closed 7 gives 0 without a refusal event.
    ASSERT_EQ(refused.size(), 7u);
    EXPECT_EQ(refused[0]->text("reason"), "no module nothing.so beside the program or in its ../lib/tinydesk");
    EXPECT_EQ(refused[1]->text("reason"), "no module cwdonly.so beside the program or in its ../lib/tinydesk");
    EXPECT_EQ(refused[2]->text("reason"), "not a plain module name");
    EXPECT_EQ(refused[3]->text("reason"), "not a plain module name");
    EXPECT_EQ(refused[4]->text("reason"), "not a plain module name");
    EXPECT_EQ(refused[5]->text("reason"), open_copy.string() + " may be written by others");
    EXPECT_EQ(refused[6]->number("number"), 7);
    EXPECT_EQ(refused[6]->text("entry"), "no_such_entry");
    EXPECT_EQ(refused[6]->text("reason"), "the module has no such entry");
    EXPECT_NE(run.error_text.find("tinydesk: library \"nothing.dll\": no module nothing.so"), std::string::npos)
        << run.error_text;
}

TEST(Library, FailsWhenTheRunSaysSo) {
    // The module named here is one that loads in the first test, so only the TINYDESK_FAIL setting
    // can account for the 0. The program still runs to a normal exit.
    const auto run = run_in_child({{"TINYDESK_FAIL", "library"}}, "",
                                  [] { note(std::to_string(library_open(1, "tinydesk_probe.dll"))); });
    ASSERT_EQ(run.exit_code, 0) << run.error_text;
    EXPECT_EQ(run.notes, "0\n");
    ASSERT_EQ(run.events("library_refused").size(), 1u);
}

}  // namespace
