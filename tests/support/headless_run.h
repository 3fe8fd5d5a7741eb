// Runs a built program on the headless backend and collects what it did: its
// exit code, its messages, its log and the folder of captured pictures. When
// a test fails, the runs it made are printed with the variables and script
// they used, and their folders are kept, so that each can be repeated by hand;
// the folders of passing tests are removed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace tinydesk_test {

struct Settings {
    // TINYDESK_ variables (and any others) for the run, in order. They win
    // over those run_program sets itself; an empty value counts as unset.
    std::vector<std::pair<std::string, std::string>> variables;
    // The script's text; when not empty it is written to script.txt in the
    // run's folder and named by TINYDESK_SCRIPT.
    std::string script;
    std::vector<std::string> arguments;
    // Files (name, content) put into the run's folder, its working directory,
    // before it starts.
    std::vector<std::pair<std::string, std::string>> files;
    // The run is killed, and the test fails, when it takes longer.
    int timeout_seconds = 120;

    // Sets a variable, replacing an earlier value of the same name.
    Settings& set(const std::string& name, const std::string& value);
    Settings& with_script(std::string text);
};

// One line of the log: a JSON object whose values are numbers, texts or flags.
struct LogEntry {
    std::string raw;
    std::string event;
    std::map<std::string, std::variant<std::int64_t, std::string, bool>, std::less<>> fields;

    bool has(std::string_view key) const;
    // The field's value; a missing field, or one of another type, fails the test.
    std::string text(std::string_view key) const;
    std::int64_t number(std::string_view key) const;
    bool flag(std::string_view key) const;
};

// Reads one log line; false with the reason when it is not a flat JSON object.
bool parse_log_line(std::string_view line, LogEntry& entry, std::string& error);

struct RunResult {
    std::string executable;
    int exit_code = -1;      // -1 when the program did not exit by itself
    int signal = 0;          // the signal that ended it, or 0
    bool timed_out = false;  // killed when its time was up
    std::string output_text;  // standard output
    std::string error_text;   // standard error
    std::filesystem::path directory;    // the run's own folder, its working directory
    std::filesystem::path capture_dir;  // TINYDESK_CAPTURE
    std::filesystem::path log_path;     // TINYDESK_LOG
    std::vector<LogEntry> log;
    std::vector<std::pair<std::string, std::string>> variables;  // the TINYDESK_ variables it ran with
    std::string script;
    std::vector<std::string> arguments;

    // The log entries with that "event", in order.
    std::vector<const LogEntry*> events(std::string_view event) const;
    // The first of them, or nullptr.
    const LogEntry* first_event(std::string_view event) const;
    // DIR/flip-NNNNNN.png and DIR/final.png of the capture folder.
    std::filesystem::path flip_capture(std::int64_t flip) const;
    std::filesystem::path final_capture() const;
    // How it ended, a shell command that repeats it, its script and its messages.
    std::string describe() const;
};

// Runs the executable with TINYDESK_BACKEND=headless, a log and a fresh
// capture folder inside a fresh folder of its own, standard input empty and
// no TINYDESK_ variable of the calling process.
RunResult run_program(const std::string& executable, const Settings& settings = {});

}  // namespace tinydesk_test
