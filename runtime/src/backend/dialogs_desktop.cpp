// Dialogs on a desktop: the desktop's own dialog tool where one is installed
// (zenity, else kdialog), so that the program's dialogs look like every other
// program's; otherwise the runtime's own. Tools are run from an argument
// vector, never through a shell, so no text of the program can become a
// command.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "backend/dialogs.h"

namespace tinydesk {

namespace {

// The tool's full path on PATH, or empty. Only absolute folders count: an
// empty or relative entry would be the current folder, and a stranger's file
// there is never run.
std::string find_tool(const std::string& program) {
    const char* path = std::getenv("PATH");
    if (path == nullptr) return {};
    const std::string folders = path;
    std::size_t start = 0;
    while (start <= folders.size()) {
        std::size_t end = folders.find(':', start);
        if (end == std::string::npos) end = folders.size();
        if (end > start && folders[start] == '/') {
            const std::string candidate = folders.substr(start, end - start) + "/" + program;
            if (access(candidate.c_str(), X_OK) == 0) return candidate;
        }
        start = end + 1;
    }
    return {};
}

struct ToolRun {
    bool exited = false;  // ended by itself rather than failing to start or by a signal
    int status = -1;      // its exit code
    std::string printed;  // its standard output
};

// Runs a tool (its full path first) with its arguments as they are and
// collects what it printed.
ToolRun run_tool(const std::vector<std::string>& arguments) {
    ToolRun run;
    int output[2];
    if (pipe2(output, O_CLOEXEC) != 0) return run;
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child < 0) {
        close(output[0]);
        close(output[1]);
        return run;
    }
    if (child == 0) {
        dup2(output[1], STDOUT_FILENO);
        // The toolkits' warnings are not ours to show.
        const int nowhere = ::open("/dev/null", O_WRONLY);
        if (nowhere >= 0) dup2(nowhere, STDERR_FILENO);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(output[1]);
    char buffer[512];
    for (;;) {
        const ssize_t got = read(output[0], buffer, sizeof buffer);
        if (got > 0) {
            run.printed.append(buffer, static_cast<std::size_t>(got));
        } else if (got == 0 || errno != EINTR) {
            break;
        }
    }
    close(output[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) != 127) {
        run.exited = true;
        run.status = WEXITSTATUS(status);
    }
    return run;
}

// What a tool printed for a chosen file: one path and a line end.
Text path_printed(const ToolRun& run) {
    if (!run.exited || run.status != 0) return {};
    std::string path = run.printed;
    while (!path.empty() && (path.back() == '\n' || path.back() == '\r')) path.pop_back();
    return path;
}

// zenity's labels take backslash escapes ("\n"): a text's own backslashes are doubled.
std::string zenity_text(const Text& text) {
    std::string out;
    for (const char c : utf8_from_text(text)) {
        out += c;
        if (c == '\\') out += '\\';
    }
    return out;
}

// The tools' globs match "*.*" only with a dot; on the system the patterns come from it is every file.
std::string tool_glob(const std::string& pattern) { return pattern == "*.*" ? "*" : pattern; }

class DesktopDialogs final : public DialogDevice {
public:
    DesktopDialogs() : own_(make_own_dialogs()) {}

    Colour choose_colour() override {
        if (const std::string zenity = find_tool("zenity"); !zenity.empty())
            return colour_of(run_tool({zenity, "--color-selection", "--color=#000000"}));
        if (const std::string kdialog = find_tool("kdialog"); !kdialog.empty())
            return colour_of(run_tool({kdialog, "--getcolor"}));
        return own_->choose_colour();
    }

    Text open_file(const Text& title, const Text& default_file, const Text& pattern, int first_filter) override {
        // The tools choose their first filter at the start.
        const std::vector<FileFilter> filters = file_filters_from(pattern, first_filter);
        if (const std::string zenity = find_tool("zenity"); !zenity.empty()) {
            std::vector<std::string> arguments = {zenity, "--file-selection", "--title=" + utf8_from_text(title)};
            if (!default_file.empty()) arguments.push_back("--filename=" + default_file);
            for (const FileFilter& filter : filters) {
                std::string globs;
                for (const std::string& glob : filter.patterns) globs += (globs.empty() ? "" : " ") + tool_glob(glob);
                arguments.push_back("--file-filter=" + utf8_from_text(filter.name) + " | " + globs);
            }
            return path_printed(run_tool(arguments));
        }
        if (const std::string kdialog = find_tool("kdialog"); !kdialog.empty()) {
            // kdialog's filter: "GLOBS|NAME" lines, the first chosen at the start.
            std::string lines;
            for (const FileFilter& filter : filters) {
                std::string globs;
                for (const std::string& glob : filter.patterns) globs += (globs.empty() ? "" : " ") + tool_glob(glob);
                lines += (lines.empty() ? "" : "\n") + globs + "|" + utf8_from_text(filter.name);
            }
            std::vector<std::string> arguments = {kdialog, "--title", utf8_from_text(title), "--getopenfilename",
                                                  default_file.empty() ? "." : default_file};
            if (!lines.empty()) arguments.push_back(lines);
            return path_printed(run_tool(arguments));
        }
        return own_->open_file(title, default_file, pattern, first_filter);
    }

    MessageAnswer message(const Text& title, const Text& text) override {
        ToolRun run;
        if (const std::string zenity = find_tool("zenity"); !zenity.empty()) {
            run = run_tool({zenity, "--info", "--no-markup", "--title=" + utf8_from_text(title),
                            "--text=" + zenity_text(text)});
        } else if (const std::string kdialog = find_tool("kdialog"); !kdialog.empty()) {
            run = run_tool({kdialog, "--title", utf8_from_text(title), "--msgbox", utf8_from_text(text)});
        } else {
            return own_->message(title, text);
        }
        // OK and the close box both dismiss a box with one button; a tool that
        // could not show it (no display) fails otherwise.
        return run.exited && (run.status == 0 || run.status == 1) ? MessageAnswer::ok : MessageAnswer::cancelled;
    }

private:
    static Colour colour_of(const ToolRun& run) {
        return run.exited && run.status == 0 ? colour_from_tool_answer(run.printed) : -1;
    }

    std::unique_ptr<DialogDevice> own_;
};

}  // namespace

std::unique_ptr<DialogDevice> make_desktop_dialogs() { return std::make_unique<DesktopDialogs>(); }

}  // namespace tinydesk
