// The tests' support library: running a program, reading its log back, and
// reading pictures. A shell stands in for a program.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "headless_run.h"
#include "picture.h"
#include "tinydesk/program.h"

// It uses nothing of the runtime, but links it like every runtime test, and
// the runtime asks for the description (the sanitizers' build keeps it linked).
const tinydesk::ProgramDescription tinydesk::program_description{"runtime_test_support_test", "tests",
                                                                 tinydesk::DrawingVariant::none};

namespace tinydesk_test {
namespace {

namespace fs = std::filesystem;

// Tests pass /bin/sh as the program and these settings with it, so the commands act as the program
// under test.
Settings shell(const std::string& commands) {
    Settings settings;
    settings.arguments = {"-c", commands};
    return settings;
}

TEST(RunProgram, PassesItsSettingsAndCollectsWhatTheProgramDid) {
    // The commands echo the environment and the script to standard output, leave a capture and a
    // two-line log, write to standard error and exit with 3, so one run fills the parts of the
    // result checked below.
    Settings settings = shell(
        "printf '%s|%s|%s|' \"$TINYDESK_BACKEND\" \"$TINYDESK_FLIPS\" \"$(pwd)\"; cat \"$TINYDESK_SCRIPT\";"
        "mkdir -p \"$TINYDESK_CAPTURE\" && : > \"$TINYDESK_CAPTURE/final.png\";"
        "printf '%s\\n' '{\"event\":\"window_open\",\"number\":1}' '{\"event\":\"exit\",\"reason\":\"end\",\"code\":0}'"
        " > \"$TINYDESK_LOG\"; echo trouble >&2; exit 3");
    // Setting a name twice keeps the later value: the program prints 7, not 9.
    settings.set("TINYDESK_FLIPS", "9").set("TINYDESK_FLIPS", "7").with_script("at flip 1 key tap 57\n");
    const RunResult run = run_program("/bin/sh", settings);
    EXPECT_EQ(run.exit_code, 3);
    EXPECT_EQ(run.signal, 0);
    EXPECT_FALSE(run.timed_out);
    // The directory is compared in canonical form because pwd may print it with symbolic links
    // resolved.
    EXPECT_EQ(run.output_text, "headless|7|" + fs::canonical(run.directory).string() + "|at flip 1 key tap 57\n");
    EXPECT_EQ(run.error_text, "trouble\n");
    EXPECT_TRUE(fs::exists(run.final_capture()));
    // The shell wrote no flip picture: flip_capture gives a path whether or not the file exists,
    // with the number padded to six digits.
    EXPECT_EQ(run.flip_capture(12), run.capture_dir / "flip-000012.png");
    ASSERT_EQ(run.log.size(), 2u);
    // A fatal check, since the next line indexes the list.
    ASSERT_EQ(run.events("exit").size(), 1u);
    EXPECT_EQ(run.events("exit")[0]->text("reason"), "end");
    ASSERT_NE(run.first_event("window_open"), nullptr);
    EXPECT_EQ(run.first_event("window_open")->number("number"), 1);
    EXPECT_EQ(run.first_event("screen_open"), nullptr);

    const std::string repeat = run.describe();
    EXPECT_NE(repeat.find("TINYDESK_FLIPS=7"), std::string::npos) << repeat;
    EXPECT_NE(repeat.find("  | at flip 1 key tap 57\n"), std::string::npos) << repeat;
    EXPECT_NE(repeat.find("exit code 3"), std::string::npos) << repeat;
}

TEST(RunProgram, KeepsTheCallersOwnSettingsOut) {
    // Set in the test's own environment to see whether it reaches the child. The form
    // ${NAME-unset} prints "unset" only for an absent variable; an empty one would print nothing.
    ASSERT_EQ(setenv("TINYDESK_MS", "5", 1), 0);
    const RunResult run = run_program("/bin/sh", shell("printf '%s' \"${TINYDESK_MS-unset}\""));
    unsetenv("TINYDESK_MS");
    EXPECT_EQ(run.output_text, "unset");
}

TEST(RunProgram, ReportsASignalAndAProgramThatCannotStart) {
    // $$ is the shell's own process id, so the shell kills itself. The signal is the same as after
    // a timeout; timed_out tells the two apart.
    const RunResult killed = run_program("/bin/sh", shell("kill -9 $$"));
    EXPECT_EQ(killed.exit_code, -1);
    EXPECT_EQ(killed.signal, SIGKILL);
    EXPECT_FALSE(killed.timed_out);

    const RunResult missing = run_program("/no/such/program");
    EXPECT_EQ(missing.exit_code, 127);
    EXPECT_TRUE(missing.log.empty());
}

TEST(RunProgram, KillsARunWhoseTimeIsUp) {
    // With exec, sleep takes over the shell's process, so the kill hits the sleeper itself and
    // leaves no child running.
    Settings settings = shell("exec sleep 600");
    settings.timeout_seconds = 0;
    // Declared outside because the failure macro runs its statement in an inner scope, and the
    // result is needed afterwards.
    RunResult run;
    EXPECT_NONFATAL_FAILURE(run = run_program("/bin/sh", settings), "was killed");
    EXPECT_TRUE(run.timed_out);
    EXPECT_EQ(run.signal, SIGKILL);
    EXPECT_NE(run.describe().find("killed when its time was up"), std::string::npos);
}

TEST(RunProgram, ReadsLogLines) {
    // Comparing variants compares the held type too, so a number 1 would not pass for true.
    struct Case {
        const char* line;
        const char* event;
        const char* key;
        std::variant<std::int64_t, std::string, bool> value;
    };
    const Case good[] = {
        {R"({"event":"exit","code":-12})", "exit", "code", std::int64_t{-12}},
        {R"( { "event" : "a" , "windowed" : false } )", "a", "windowed", false},
        {R"({"event":"b","title":"say \"hi\"\\\n\t\u0041\u00e9"})", "b", "title", std::string("say \"hi\"\\\n\tA\xE9")},
        {R"({"event":"c","ok":true})", "c", "ok", true},
    };
    for (const Case& c : good) {
        LogEntry entry;
        std::string error;
        ASSERT_TRUE(parse_log_line(c.line, entry, error)) << c.line << ": " << error;
        EXPECT_EQ(entry.event, c.event);
        ASSERT_TRUE(entry.has(c.key)) << c.line;
        EXPECT_EQ(entry.fields.at(c.key), c.value) << c.line;
    }
    // Refused are a missing event name, text after the object, fractions, null, a trailing comma
    // and an unknown escape.
    for (const char* bad : {"", "[]", R"({"code":1})", R"({"event":"a"} x)", R"({"event":"a","x":1.5})",
                            R"({"event":"a","x":null})", R"({"event":"a",})", R"({"event":"a\q"})"}) {
        LogEntry entry;
        std::string error;
        EXPECT_FALSE(parse_log_line(bad, entry, error)) << bad;
    }
}

TEST(RunProgram, FieldsOfAnotherTypeFailTheTest) {
    LogEntry entry;
    std::string error;
    ASSERT_TRUE(parse_log_line(R"({"event":"a","n":1})", entry, error));
    // The accessors report a wrong type or a missing field as a non-fatal failure, so a test runs
    // on after it.
    EXPECT_NONFATAL_FAILURE(entry.text("n"), "is a number, not a text");
    EXPECT_NONFATAL_FAILURE(entry.number("missing"), "has no \"missing\"");
}

TEST(Pictures, RoundTripThroughPngFiles) {
    // The process id keeps test processes running at the same time from sharing the file.
    const fs::path path = fs::temp_directory_path() / ("tinydesk-picture-" + std::to_string(getpid()) + ".png");
    Picture picture = make_picture(3, 2, 0x123456);
    // The last pixel gets its own colour, and the bytes within each colour differ, so swapped
    // rows, columns or channels would show.
    picture.set(2, 1, 0xABCDEF);
    ASSERT_TRUE(write_png(path, picture));
    const Picture back = read_png(path);
    // Removed before the checks, so a failed one leaves no file behind; the last check also needs
    // it gone.
    fs::remove(path);
    ASSERT_TRUE(back.valid());
    EXPECT_EQ(back.width, 3);
    EXPECT_EQ(back.height, 2);
    EXPECT_EQ(back.at(0, 0), 0x123456);
    EXPECT_EQ(back.at(2, 1), 0xABCDEF);
    EXPECT_NONFATAL_FAILURE(back.at(3, 0), "outside the 3x2 picture");
    EXPECT_NONFATAL_FAILURE(read_png(path), "cannot read the picture");
}

}  // namespace
}  // namespace tinydesk_test
