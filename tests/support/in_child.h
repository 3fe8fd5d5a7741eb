// Runs a few steps of a program inside a child process of a runtime test: the
// child starts the runtime on the headless backend with the given variables
// and script, runs the steps, and ends through the end routine. The parent
// gets its exit code, its log, its standard error and what the steps noted.
// Each run starts from nothing, so no state passes between tests.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "headless_run.h"
#include "tinydesk/program.h"

extern char** environ;

namespace tinydesk_test {

struct ChildRun {
    int exit_code = -1;
    std::vector<LogEntry> log;
    std::string notes;       // what the steps noted, one line each
    std::string error_text;  // standard error
    std::filesystem::path folder;

    std::vector<const LogEntry*> events(const std::string& event) const {
        std::vector<const LogEntry*> found;
        for (const LogEntry& entry : log) {
            if (entry.event == event) found.push_back(&entry);
        }
        return found;
    }
};

namespace child_detail {
inline std::filesystem::path& notes_path() {
    static std::filesystem::path path;
    return path;
}
inline std::string read_whole(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}
}  // namespace child_detail

// Inside the steps: notes one line for the parent.
inline void note(const std::string& line) {
    std::ofstream(child_detail::notes_path(), std::ios::app) << line << "\n";
}

inline ChildRun run_in_child(const std::vector<std::pair<std::string, std::string>>& variables,
                             const std::string& script, const std::function<void()>& steps) {
    namespace fs = std::filesystem;
    ChildRun run;
    std::string pattern = (fs::temp_directory_path() / "tinydesk-child-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return run;
    run.folder = pattern;
    child_detail::notes_path() = run.folder / "notes.txt";
    std::ofstream(run.folder / "script.txt") << script;
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        std::vector<std::string> names;
        for (char** variable = environ; *variable != nullptr; ++variable) {
            if (std::strncmp(*variable, "TINYDESK_", 9) == 0)
                names.emplace_back(*variable, std::strchr(*variable, '=') - *variable);
        }
        for (const std::string& name : names) unsetenv(name.c_str());
        setenv("TINYDESK_BACKEND", "headless", 1);
        setenv("TINYDESK_LOG", (run.folder / "log.jsonl").c_str(), 1);
        if (!script.empty()) setenv("TINYDESK_SCRIPT", (run.folder / "script.txt").c_str(), 1);
        for (const auto& [name, value] : variables) setenv(name.c_str(), value.c_str(), 1);
        if (std::freopen((run.folder / "stderr.txt").c_str(), "w", stderr) == nullptr) std::_Exit(99);
        tinydesk::ProgramStart();
        steps();
        tinydesk::ProgramEnd();
    }
    int status = 0;
    waitpid(child, &status, 0);
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.notes = child_detail::read_whole(run.folder / "notes.txt");
    run.error_text = child_detail::read_whole(run.folder / "stderr.txt");
    std::istringstream lines(child_detail::read_whole(run.folder / "log.jsonl"));
    for (std::string line; std::getline(lines, line);) {
        LogEntry entry;
        std::string error;
        if (parse_log_line(line, entry, error)) run.log.push_back(std::move(entry));
    }
    std::error_code ignored;
    fs::remove_all(run.folder, ignored);
    return run;
}

}  // namespace tinydesk_test
