// The dialog device: file patterns and their matching, the answers of the
// script and of the desktop's dialog tools, the argument vectors the tools
// are given, the headless requesters with their log, and a dialog that cannot
// be shown answering as cancelled.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "backend/dialogs.h"
#include "in_child.h"
#include "tinydesk/tinydesk.h"

using namespace tinydesk;

const ProgramDescription tinydesk::program_description{"runtime_dialog_test", "tests", DrawingVariant::none};

namespace {
namespace fs = std::filesystem;

fs::path scratch_folder() {
    // The folder is made on the first call and shared from then on. The process number in its name
    // keeps two runs at the same time apart.
    static const fs::path folder = [] {
        fs::path made = fs::temp_directory_path() / ("tinydesk-dialog-" + std::to_string(getpid()));
        fs::create_directories(made);
        return made;
    }();
    return folder;
}

// A file that can't be opened gives an empty list. An entry is a line, so a tool argument that
// contains a line break shows up as two entries.
std::vector<std::string> lines_of(const fs::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Sets a variable for one test and puts the old value back afterwards.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        // had_ tells a variable that was unset from one that was set but empty; the destructor
        // removes the first kind and restores the second. Both are looked up before setenv, and
        // the old value is copied, because setenv may invalidate the pointer from getenv.
        had_ = std::getenv(name) != nullptr;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedVariable() {
        if (had_) setenv(name_, old_.c_str(), 1);
        else unsetenv(name_);
    }

private:
    // The pointer is kept, not the text, so the name must outlive the object. The callers here
    // pass literals.
    const char* name_;
    std::string old_;
    bool had_ = false;
};

// The scratch folder goes when the tests are done (the children never get here).
class ScratchCleanup : public ::testing::Environment {
public:
    void TearDown() override { fs::remove_all(scratch_folder()); }
};
// Registration happens while globals are initialised, before the tests run. The framework owns the
// object and deletes it.
const auto* const cleanup = ::testing::AddGlobalTestEnvironment(new ScratchCleanup);

// Names and patterns alternate between the bars. A semicolon separates several patterns of one
// filter, and the blank after it is dropped. A name without a pattern accepts everything, a
// pattern without a name serves as its own name, and a closing bar adds no filter.
TEST(DialogPatterns, APatternListsNamedFilters) {
    struct Case {
        const char* pattern;
        std::vector<std::pair<std::string, std::vector<std::string>>> filters;
    } cases[] = {
        {"GF|*.gf|All|*.*", {{"GF", {"*.gf"}}, {"All", {"*.*"}}}},
        {"", {}},
        {"Pictures|*.bmp;*.jpg; *.jpeg", {{"Pictures", {"*.bmp", "*.jpg", "*.jpeg"}}}},
        {"Anything", {{"Anything", {"*"}}}},
        {"|*.txt", {{"*.txt", {"*.txt"}}}},
        {"GF|*.gf|", {{"GF", {"*.gf"}}}},
    };
    for (const Case& c : cases) {
        const std::vector<FileFilter> filters = parse_file_pattern(c.pattern);
        ASSERT_EQ(filters.size(), c.filters.size()) << c.pattern;
        for (std::size_t i = 0; i < filters.size(); ++i) {
            EXPECT_EQ(filters[i].name, c.filters[i].first) << c.pattern;
            EXPECT_EQ(filters[i].patterns, c.filters[i].second) << c.pattern;
        }
    }
    // The index counts from 0. The chosen filter moves to the front, since that is the one a
    // dialog offers first, and the others follow.
    const std::vector<FileFilter> second_first = file_filters_from("GF|*.gf|All|*.*", 1);
    ASSERT_EQ(second_first.size(), 2u);
    EXPECT_EQ(second_first[0].name, "All");
    EXPECT_EQ(second_first[1].name, "GF");
    // An index beyond the list leaves the order as it was.
    EXPECT_EQ(file_filters_from("GF|*.gf|All|*.*", 5)[0].name, "GF");
}

// Case is ignored, and "*.*" accepts names without a dot, which plain shell matching would not do.
// The last row has many ways to place its stars and no c to end on, so the matcher has to try them
// and give up.
TEST(DialogPatterns, NamesMatchLikeTheSystemTheyComeFrom) {
    struct Case {
        const char* name;
        const char* pattern;
        bool matches;
    } cases[] = {
        {"prog.gf", "*.gf", true},       {"PROG.GF", "*.gf", true},     {"prog.gfx", "*.gf", false},
        {"prog.gf.bak", "*.gf", false},  {"a.b.gf", "*.gf", true},      {"README", "*.*", true},
        {"a.txt", "*.*", true},          {"x", "?", true},              {"xy", "?", false},
        {"photo.jpeg", "*.jp*g", true},  {"photo.jpg", "*.jp*g", true}, {"photo.png", "*.jp*g", false},
        {"", "*", true},                 {"abc", "a*b*c*", true},       {"aaaaaaaaaaaaaaaaaaab", "*a*a*a*c", false},
    };
    for (const Case& c : cases) EXPECT_EQ(name_matches(c.name, c.pattern), c.matches) << c.name << " ~ " << c.pattern;
}

TEST(DialogPatterns, OurFileDialogListsFoldersFirstThenTheFilesThatPass) {
    const fs::path folder = scratch_folder() / "listing";
    fs::create_directories(folder / "Pictures");
    fs::create_directories(folder / "attic");
    fs::create_directories(folder / ".hidden");
    // The names mix upper and lower case so that a sort by byte value would fail: it would put
    // "Pictures" before "attic" and "README" before "a.gf".
    for (const char* name : {"b.GF", "a.gf", "notes.txt", ".secret.gf", "README"}) std::ofstream(folder / name) << "x";
    const std::vector<FileFilter> filters = parse_file_pattern("GF|*.gf|All|*.*");
    using Entries = std::vector<FolderEntry>;
    const FolderListing gf = list_folder(folder, &filters[0]);
    EXPECT_TRUE(gf.readable);
    // The filter applies to files alone, so both folders stay although they don't match "*.gf".
    // Names that begin with a dot are left out, except for the entry that leads upwards.
    EXPECT_EQ(gf.entries, (Entries{{"..", true}, {"attic", true}, {"Pictures", true}, {"a.gf", false}, {"b.GF", false}}));
    const FolderListing all = list_folder(folder, &filters[1]);
    EXPECT_EQ(all.entries, (Entries{{"..", true},
                                    {"attic", true},
                                    {"Pictures", true},
                                    {"a.gf", false},
                                    {"b.GF", false},
                                    {"notes.txt", false},
                                    {"README", false}}));
    EXPECT_EQ(list_folder(folder, nullptr).entries, all.entries);
    // The root has no "..", and a folder that cannot be read says so.
    EXPECT_NE(list_folder("/", nullptr).entries.front().name, "..");
    // Even an unreadable folder offers the way up, so that a user who lands there can leave it.
    const FolderListing missing = list_folder(folder / "missing", nullptr);
    EXPECT_FALSE(missing.readable);
    EXPECT_EQ(missing.entries, (Entries{{"..", true}}));
}

TEST(DialogAnswers, AnswersOfTheScriptAndOfTheDesktopsToolsAreRead) {
    struct Case {
        const char* text;
        // The script gives the colour as the number the program receives, in decimal or
        // hexadecimal. Numbers above 0xFFFFFF are rejected as -1, the same answer as for a
        // cancelled dialog.
        Colour colour;
    } queued[] = {{"0x123456", 0x123456}, {"0", 0}, {"16777215", 0xFFFFFF}, {"cancel", -1}, {"0x1000000", -1}};
    for (const Case& c : queued) EXPECT_EQ(colour_from_queued_answer(c.text), c.colour) << c.text;

    // The tools name red first, but the colour has red in its lowest byte: rgb(18,52,86) is 0x12,
    // 0x34, 0x56 and becomes 0x563412. With four digits for a channel the upper two count, so
    // ffff, 0000, 8000 give 0x8000FF. A line break at the end is accepted, other trailing text is
    // not.
    const Case printed[] = {
        {"rgb(18,52,86)\n", 0x563412}, {"rgba(1,2,3,0.5)", 0x030201}, {"#123456\n", 0x563412},
        {"#FFFFFF", 0xFFFFFF},         {"#ffff00008000", 0x8000FF},   {"rgb(0,0,0)", 0},
        {"rgb(256,0,0)", -1},          {"#12345", -1},                {"", -1},
        {"black", -1},                 {"rgb(1,2,3)x", -1},
    };
    for (const Case& c : printed) EXPECT_EQ(colour_from_tool_answer(c.text), c.colour) << c.text;
}

// A stand-in for a desktop dialog tool: it notes its arguments one a line and
// prints what FAKE_ANSWER holds, or fails as a cancelled dialog does.
void install_fake_tool(const fs::path& folder, const std::string& name) {
    fs::create_directories(folder);
    const fs::path tool = folder / name;
    std::ofstream(tool) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$FAKE_ARGUMENTS\"\n"
                           "[ \"$FAKE_ANSWER\" = cancel ] && exit 1\necho \"$FAKE_ANSWER\"\n";
    // The file needs its execute permission, or it could not be started as a tool.
    fs::permissions(tool, fs::perms::owner_all);
}

// The function is given the device when the row runs, so that PATH and the answer are already in
// place for the call.
struct ToolCase {
    const char* tool;     // which stand-in is on PATH
    const char* answer;   // what it prints, or "cancel"
    std::function<std::string(DialogDevice&)> ask;
    std::string expected;  // the device's answer, as text
    std::vector<std::string> arguments;
};

TEST(DesktopDialogs, TheDesktopsDialogToolIsAskedWithItsArgumentsAsTheyAre) {
    const fs::path arguments = scratch_folder() / "arguments.txt";
    for (const char* tool : {"zenity", "kdialog"}) install_fake_tool(scratch_folder() / tool, tool);
    ScopedVariable recording("FAKE_ARGUMENTS", arguments.string());
    auto colour = [](DialogDevice& d) { return std::to_string(d.choose_colour()); };
    auto file = [](DialogDevice& d) { return d.open_file("Load file", "", "GF|*.gf|All|*.*", 0); };
    auto second_filter = [](DialogDevice& d) { return d.open_file("Load", "/tmp/x y.gf", "GF|*.gf|All|*.*", 1); };
    auto unfiltered = [](DialogDevice& d) { return d.open_file("BMP Image", "", "", 0); };
    // A message box has a single button, so closing it counts as ok even when the tool reports
    // failure, as the cancelled zenity row expects.
    auto message = [](DialogDevice& d) {
        // Windows-1252 "é" in the title; a shell would have run the text's commands.
        return d.message("Saved caf\xE9", "a\\b $(touch x) ; `id`\nline 2") == MessageAnswer::ok ? "ok" : "cancel";
    };
    // The expected numbers are colours in decimal: 5649426 is 0x563412 and 12628128 is 0xC0B0A0,
    // with red lowest. "*.*" is passed on as "*", because the tools would demand a dot. Zenity
    // gets the name before the pattern and kdialog the reverse. The backslash is doubled for
    // zenity alone, and titles arrive in UTF-8.
    const ToolCase cases[] = {
        {"zenity", "rgb(18,52,86)", colour, "5649426", {"--color-selection", "--color=#000000"}},
        {"zenity", "cancel", colour, "-1", {"--color-selection", "--color=#000000"}},
        {"kdialog", "#a0b0c0", colour, "12628128", {"--getcolor"}},
        {"kdialog", "cancel", colour, "-1", {"--getcolor"}},
        {"zenity", "/home/u/a b.gf", file, "/home/u/a b.gf",
         {"--file-selection", "--title=Load file", "--file-filter=GF | *.gf", "--file-filter=All | *"}},
        {"zenity", "cancel", file, "",
         {"--file-selection", "--title=Load file", "--file-filter=GF | *.gf", "--file-filter=All | *"}},
        {"zenity", "/tmp/p.gf", second_filter, "/tmp/p.gf",
         {"--file-selection", "--title=Load", "--filename=/tmp/x y.gf", "--file-filter=All | *",
          "--file-filter=GF | *.gf"}},
        {"zenity", "/tmp/p.bmp", unfiltered, "/tmp/p.bmp", {"--file-selection", "--title=BMP Image"}},
        {"kdialog", "/home/u/a.gf", file, "/home/u/a.gf",
         {"--title", "Load file", "--getopenfilename", ".", "*.gf|GF", "*|All"}},
        {"kdialog", "cancel", file, "", {"--title", "Load file", "--getopenfilename", ".", "*.gf|GF", "*|All"}},
        {"zenity", "", message, "ok",
         {"--info", "--no-markup", "--title=Saved caf\xC3\xA9", "--text=a\\\\b $(touch x) ; `id`", "line 2"}},
        {"zenity", "cancel", message, "ok",
         {"--info", "--no-markup", "--title=Saved caf\xC3\xA9", "--text=a\\\\b $(touch x) ; `id`", "line 2"}},
        {"kdialog", "", message, "ok", {"--title", "Saved caf\xC3\xA9", "--msgbox", "a\\b $(touch x) ; `id`", "line 2"}},
    };
    // One device serves all rows while PATH changes between them, so the tool has to be looked up
    // at the time of the call. A device that remembered the first one found would fail the kdialog
    // rows.
    const std::unique_ptr<DialogDevice> dialogs = make_desktop_dialogs();
    for (const ToolCase& c : cases) {
        // With the old recording gone, a tool that wasn't started leaves an empty list and can't
        // pass on the arguments of the row before.
        fs::remove(arguments);
        // A relative entry ahead of the tool's folder is never looked in.
        ScopedVariable path("PATH", std::string(".:") + (scratch_folder() / c.tool).string());
        ScopedVariable answer("FAKE_ANSWER", c.answer);
        EXPECT_EQ(c.ask(*dialogs), c.expected) << c.tool << " " << c.answer;
        EXPECT_EQ(lines_of(arguments), c.arguments) << c.tool << " " << c.answer;
    }
    // The message text contains a touch command. Had a shell read the arguments, the file x would
    // now stand in the current folder.
    EXPECT_FALSE(fs::exists(fs::current_path() / "x"));
}

TEST(DesktopDialogs, WithoutAToolOrADisplayEveryDialogAnswersCancelled) {
    // This folder is never created, so the search for a tool finds nothing. The variables below
    // take the display away too, which leaves the device no way to show a dialog of its own.
    ScopedVariable path("PATH", (scratch_folder() / "empty").string());
    ScopedVariable x11("DISPLAY", "");
    ScopedVariable wayland("WAYLAND_DISPLAY", "");
    ScopedVariable driver("SDL_VIDEODRIVER", "");
    const std::unique_ptr<DialogDevice> dialogs = make_desktop_dialogs();
    EXPECT_EQ(dialogs->choose_colour(), -1);
    EXPECT_EQ(dialogs->open_file("Load file", "", "GF|*.gf", 0), "");
    // A message that could not be shown is told apart from one that was closed: the tool rows
    // above answer ok even after a failure.
    EXPECT_EQ(dialogs->message("Title", "Text"), MessageAnswer::cancelled);
}

// Runs the requesters in a child started headless with the script and
// failing facilities, and answers what they logged.
std::vector<tinydesk_test::LogEntry> requesters_logged(const std::string& script, const std::string& failing,
                                                       const std::function<void()>& requesters) {
    // The requesters run in the child, so an expectation placed inside them would not be counted
    // in this process. What they answered has to travel back through the log.
    const auto run = tinydesk_test::run_in_child({{"TINYDESK_FAIL", failing}}, script, requesters);
    EXPECT_EQ(run.exit_code, 0) << run.error_text;
    std::vector<tinydesk_test::LogEntry> logged;
    // The events are pointers into run, which ends with this function, so the entries are copied.
    for (const auto* entry : run.events("requester")) logged.push_back(*entry);
    return logged;
}

// What each requester answered, noted in the log as a message's text.
void note(const std::string& answer) { requester_message("answered", answer); }

TEST(HeadlessDialogs, RequestersAnswerFromTheScriptInTheOrderTheyOpenAndAreLogged) {
    // Answers go to the file dialogs in the order of the script's lines: the first gets the one
    // marked 500 ms, although the second line's is due earlier. The kinds are kept apart, so the
    // third dialog is cancelled and doesn't take the message answer.
    const auto logged = requesters_logged(
        "at ms 500 answer file /data/pic.bmp\nat flip 0 answer file cancel\nat ms 0 answer message ok\n", "", [] {
            note(requester_open_file("Load Img", "", "GF|*.gf|All|*.*", 0));
            note(requester_open_file("BMP Image", "start.bmp", "", 0));
            // None left: a file dialog is cancelled, a message box answered OK at once.
            note(requester_open_file("Third", "", "", 0));
            // The message box is answered before its note is written, as an argument is evaluated
            // before the call. The note therefore holds 1, the requester's answer for ok.
            note(std::to_string(requester_message("Saved x_SHRINK.GF-1 Lines", "a:b\nc")));
        });
    // Four requesters and a note after each: even positions hold the requesters, odd ones the
    // answers the program saw.
    ASSERT_EQ(logged.size(), 8u);
    EXPECT_EQ(logged[0].text("kind"), "file");
    EXPECT_EQ(logged[0].text("title"), "Load Img");
    EXPECT_EQ(logged[0].text("default"), "");
    EXPECT_EQ(logged[0].text("pattern"), "GF|*.gf|All|*.*");
    EXPECT_EQ(logged[0].text("answer"), "/data/pic.bmp");
    // The log shows the answer twice, as the device gave it and as it reached the program. For a
    // cancelled file dialog the two differ: the entry says "cancel" while the program receives an
    // empty text.
    EXPECT_EQ(logged[1].text("text"), "/data/pic.bmp");
    EXPECT_EQ(logged[2].text("default"), "start.bmp");
    EXPECT_EQ(logged[2].text("answer"), "cancel");
    EXPECT_EQ(logged[3].text("text"), "");
    EXPECT_EQ(logged[4].text("answer"), "cancel");
    EXPECT_EQ(logged[6].text("kind"), "message");
    EXPECT_EQ(logged[6].text("title"), "Saved x_SHRINK.GF-1 Lines");
    EXPECT_EQ(logged[6].text("text"), "a:b\nc");
    EXPECT_EQ(logged[6].text("answer"), "ok");
    EXPECT_EQ(logged[7].text("text"), "1");
}

TEST(HeadlessDialogs, WithoutTheDialogFacilityEveryRequesterAnswersCancelled) {
    // The script has answers ready for both kinds, so the cancelled results below show that the
    // missing facility comes before the script.
    const auto logged = requesters_logged("at ms 0 answer file /data/pic.bmp\nat ms 0 answer colour 0x123456\n",
                                          "dialog", [] {
                                              // The three answers are packed into the title of a
                                              // fourth message, since requests are logged even
                                              // when the dialog fails. Joined with bars they give
                                              // "|-1|0": no file, no colour and no ok.
                                              const Text file = requester_open_file("Load Img", "", "", 0);
                                              const Colour colour = requester_colour();
                                              const int ok = requester_message("Title", "Text");
                                              // Told through a failing dialog's log entry's title.
                                              requester_message(file + "|" + std::to_string(colour) + "|" +
                                                                    std::to_string(ok),
                                                                "");
                                          });
    ASSERT_EQ(logged.size(), 4u);
    EXPECT_EQ(logged[0].text("answer"), "cancel");
    // A cancelled colour is logged as its number, -1, where the file and message entries say
    // "cancel".
    EXPECT_EQ(logged[1].text("answer"), "-1");
    EXPECT_EQ(logged[2].text("answer"), "cancel");
    EXPECT_EQ(logged[3].text("title"), "|-1|0");
}

}  // namespace
