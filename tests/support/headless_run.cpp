/*
 * Runs a program as a child process in a controlled environment, gathers what it leaves behind,
 * and keeps or deletes its folder by the test's outcome. run_program leads the way: it prepares
 * the folder, files and variables, lets run_process handle the pipes and the deadline, then has
 * read_log parse the log through JsonReader. The finished description goes to the process's one
 * RunRecorder, which acts on it when the test ends. Trouble on the way is raised as a non-fatal
 * gtest failure and a result still comes back, so callers may see default values in it.
 */
#include "headless_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

extern char** environ;

namespace tinydesk_test {

namespace fs = std::filesystem;

namespace {

// ---- the runs a test made, kept until it ends ----

struct RunRecord {
    fs::path directory;
    // Rendered when the run finished, because the RunResult may be gone by the time the test ends.
    std::string description;
};

// Holds the runs of the current test and the root folder shared by the whole process. The list is
// emptied after each test; the root stays until the program ends.
class RunRecorder : public ::testing::EmptyTestEventListener {
public:
    void add(RunRecord record) { runs_.push_back(std::move(record)); }

    void OnTestEnd(const ::testing::TestInfo& test) override {
        // Failed() also counts the non-fatal failures raised in this file, so a run that timed out
        // keeps its folder even when the test's own checks pass.
        const bool failed = test.result() != nullptr && test.result()->Failed();
        for (const RunRecord& run : runs_) {
            if (failed) {
                std::printf("%s", run.description.c_str());
            } else {
                std::error_code ignored;
                // The error_code form does not throw for file system errors, so a folder that
                // cannot be removed does not disturb the listener.
                fs::remove_all(run.directory, ignored);
            }
        }
        if (failed && !runs_.empty()) std::printf("(the folders of these runs are kept)\n");
        std::fflush(stdout);
        runs_.clear();
    }

    void OnTestProgramEnd(const ::testing::UnitTest&) override {
        if (root_.empty()) return;
        std::error_code ignored;
        fs::remove(root_, ignored);  // only when no failed run is kept in it
    }

    // The root is made on first use and reused afterwards. When mkdtemp fails, root_ stays empty,
    // so the next call tries again and OnTestProgramEnd does not touch the system's temporary
    // folder.
    fs::path root() {
        if (root_.empty()) {
            // mkdtemp replaces the six X in place, so it needs a writable string, which then holds
            // the real path.
            std::string pattern = (fs::temp_directory_path() / "tinydesk-test-XXXXXX").string();
            if (mkdtemp(pattern.data()) == nullptr) {
                ADD_FAILURE() << "cannot make a folder for the runs: " << std::strerror(errno);
                return fs::temp_directory_path();
            }
            root_ = pattern;
        }
        return root_;
    }

private:
    std::vector<RunRecord> runs_;
    fs::path root_;
};

// The initialiser runs once, so a single listener is registered however many runs follow. It may
// be appended in the middle of a test and still hears that test end.
RunRecorder& recorder() {
    // gtest owns listeners once appended; the first run of the process appends it.
    static RunRecorder* const instance = [] {
        auto* created = new RunRecorder;
        ::testing::UnitTest::GetInstance()->listeners().Append(created);
        return created;
    }();
    return *instance;
}

fs::path new_run_directory() {
    // Counts across all tests of the process, so the names run-1, run-2 and so on do not repeat
    // under one root.
    static int runs = 0;
    fs::path directory = recorder().root() / ("run-" + std::to_string(++runs));
    std::error_code failure;
    fs::create_directories(directory, failure);
    if (failure) ADD_FAILURE() << "cannot make " << directory << ": " << failure.message();
    return directory;
}

std::string shell_quoted(const std::string& text) {
    // An empty text is not plain: it must become '' or the shell would drop the argument.
    const bool plain = !text.empty() && text.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                                               "0123456789_-./=:,+@%") == std::string::npos;
    if (plain) return text;
    std::string quoted = "'";
    for (char c : text) {
        // A single quote cannot stand inside single quotes, so the quoting is closed, an escaped
        // quote added and the quoting opened again: it's becomes 'it'\''s'.
        if (c == '\'') quoted += "'\\''";
        else quoted += c;
    }
    return quoted + "'";
}

// Replaces in place, so a name set only through here occurs once and keeps its first position.
// run_program relies on this to lay the caller's values over its defaults.
void set_variable(std::vector<std::pair<std::string, std::string>>& variables, const std::string& name,
                  const std::string& value) {
    for (auto& variable : variables) {
        if (variable.first == name) {
            variable.second = value;
            return;
        }
    }
    variables.emplace_back(name, value);
}

// The pointer leads into the vector and holds only until the vector changes; nullptr means the
// name is not there, which differs from an empty value.
const std::string* find_variable(const std::vector<std::pair<std::string, std::string>>& variables,
                                 const std::string& name) {
    for (const auto& variable : variables) {
        if (variable.first == name) return &variable.second;
    }
    return nullptr;
}

// ---- the process ----

struct Ended {
    // Stays false when the pipes or the fork failed; status then says nothing.
    bool started = false;
    // The raw wait status, to be taken apart with WIFEXITED and WIFSIGNALED.
    int status = 0;
    bool timed_out = false;
};

// Empties the pipe into the string and tells whether it is still open. The descriptor must be
// non-blocking, or the loop would wait here until the writers close it and the deadline would go
// unwatched.
bool read_some(int fd, std::string& into) {
    char buffer[65536];
    while (true) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got > 0) {
            into.append(buffer, static_cast<std::size_t>(got));
            continue;
        }
        if (got < 0 && errno == EINTR) continue;
        // A read of 0 means every writer has closed the pipe, which gives false; so does a real
        // error.
        return got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);  // still open
    }
}

// Starts the program and collects its output until it ends or its time is up.
Ended run_process(const std::vector<std::string>& argv_text, const std::vector<std::string>& environment_text,
                  const fs::path& directory, int timeout_seconds, std::string& output, std::string& errors) {
    // Both arrays only point into the caller's strings, and a null pointer ends each as execve
    // requires. They are built before the fork because allocating memory in the child is not
    // async-signal-safe.
    std::vector<char*> argv, envp;
    for (const std::string& word : argv_text) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    for (const std::string& variable : environment_text) envp.push_back(const_cast<char*>(variable.c_str()));
    envp.push_back(nullptr);
    const std::string directory_text = directory.string();

    int out_pipe[2], err_pipe[2];
    const int nothing = open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (nothing < 0 || pipe2(out_pipe, O_CLOEXEC) != 0 || pipe2(err_pipe, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "cannot make pipes for the run: " << std::strerror(errno);
        return {};
    }
    const pid_t child = fork();
    if (child == 0) {
        // Only async-signal-safe calls from here to exec.
        dup2(nothing, 0);
        // dup2 leaves close-on-exec off on the copy, so 0, 1 and 2 survive the exec while the
        // descriptors they came from are closed by it.
        dup2(out_pipe[1], 1);
        dup2(err_pipe[1], 2);
        // The path must be absolute, since the working directory has changed by then and execve
        // does not search PATH. It returns only on failure.
        if (chdir(directory_text.c_str()) == 0) execve(argv[0], argv.data(), envp.data());
        // Descriptor 2 is already the error pipe, so this message ends up in the run's error_text.
        const char message[] = "run_program: cannot start the program\n";
        (void)!write(2, message, sizeof message - 1);
        // _exit skips the exit handlers and the stdio buffers copied from the test process, which
        // would otherwise be flushed a second time.
        _exit(127);
    }
    close(nothing);
    // The parent must give up its write ends: a pipe reports its end only after the last writer
    // closes it.
    close(out_pipe[1]);
    close(err_pipe[1]);
    if (child < 0) {
        ADD_FAILURE() << "cannot fork: " << std::strerror(errno);
        close(out_pipe[0]);
        close(err_pipe[0]);
        return {};
    }
    // Only the read ends become non-blocking; the program's own writes behave as usual.
    fcntl(out_pipe[0], F_SETFL, O_NONBLOCK);
    fcntl(err_pipe[0], F_SETFL, O_NONBLOCK);

    // The steady clock keeps the limit right when the system time is changed during a run.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_seconds);
    bool out_open = true, err_open = true;
    Ended ended;
    ended.started = true;
    while (true) {
        pollfd watched[2];
        nfds_t count = 0;
        // Open pipes are packed to the front, so count may be 0, 1 or 2 and poll sees no closed
        // one.
        if (out_open) watched[count++] = {out_pipe[0], POLLIN, 0};
        if (err_open) watched[count++] = {err_pipe[0], POLLIN, 0};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // With both pipes closed only the exit is awaited, in short steps.
        const long step = count > 0 ? 200 : 5;
        // The wait is the time left, at most one step: 200 ms with 5 s left, 50 ms with 50 ms
        // left. It is held at 0 or above because a negative timeout makes poll wait without limit.
        poll(watched, count, static_cast<int>(std::max<long>(0, std::min<long>(left.count(), step))));
        // Both pipes are emptied on each pass whatever poll reported, so the program does not stay
        // blocked on a full one.
        if (out_open) out_open = read_some(out_pipe[0], output);
        if (err_open) err_open = read_some(err_pipe[0], errors);
        // WNOHANG gives 0 while the child still runs. Asking before the deadline check lets a
        // program that has just ended count as ended, not as timed out.
        if (waitpid(child, &ended.status, WNOHANG) == child) break;
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(child, SIGKILL);
            // SIGKILL cannot be caught, so this blocking wait ends, and it reaps the child.
            waitpid(child, &ended.status, 0);
            ended.timed_out = true;
            break;
        }
    }
    // Whatever it wrote before it ended is still in the pipes.
    if (out_open) read_some(out_pipe[0], output);
    // This stops when the pipe is empty instead of waiting for its end, so a process the program
    // left behind with the pipe open cannot hold up the test.
    if (err_open) read_some(err_pipe[0], errors);
    close(out_pipe[0]);
    close(err_pipe[0]);
    return ended;
}

// A file that cannot be opened gives an empty list. A malformed line fails the test but is still
// kept, with its raw text and the fields read before the error.
std::vector<LogEntry> read_log(const fs::path& path) {
    std::vector<LogEntry> entries;
    std::ifstream file(path);
    std::string line;
    int number = 0;
    while (std::getline(file, line)) {
        // Blank lines are counted too, so the number in a message matches the file.
        ++number;
        if (line.empty()) continue;
        LogEntry entry;
        std::string error;
        if (!parse_log_line(line, entry, error)) ADD_FAILURE() << path << " line " << number << ": " << error << ": " << line;
        entries.push_back(std::move(entry));
    }
    return entries;
}

// ---- a flat JSON object ----

class JsonReader {
public:
    // Only a view is kept, so the text must outlive the reader.
    explicit JsonReader(std::string_view text) : text_(text) {}

    // Reads in one pass with at_ moving forward only. Fields are stored as they are read, so false
    // may leave the earlier ones in the entry.
    bool object(LogEntry& entry, std::string& error) {
        if (!expect('{')) return fail("expected '{'", error);
        skip_blanks();
        if (peek() == '}') {
            ++at_;
        } else {
            while (true) {
                std::string key;
                if (!string(key)) return fail("expected a key", error);
                if (!expect(':')) return fail("expected ':'", error);
                // word and integer do not skip blanks themselves, so it is done here for them.
                skip_blanks();
                std::variant<std::int64_t, std::string, bool> value;
                if (peek() == '"') {
                    std::string text;
                    if (!string(text)) return fail("bad text value", error);
                    value = std::move(text);
                } else if (word("true")) {
                    value = true;
                } else if (word("false")) {
                    value = false;
                } else {
                    std::int64_t number = 0;
                    // Nested objects, arrays and null end up here too and are refused.
                    if (!integer(number)) return fail("a value is not a text, a whole number or a flag", error);
                    value = number;
                }
                // When a key occurs twice, the later value wins.
                entry.fields[key] = std::move(value);
                skip_blanks();
                if (peek() == ',') {
                    // The loop then demands another key, so {"a":1,} fails with "expected a key".
                    ++at_;
                    continue;
                }
                if (!expect('}')) return fail("expected ',' or '}'", error);
                break;
            }
        }
        skip_blanks();
        if (at_ != text_.size()) return fail("more after the object", error);
        return true;
    }

private:
    static bool fail(const char* why, std::string& error) {
        error = why;
        return false;
    }
    // The end of the text reads as '\0', which none of the comparisons accept, so callers need no
    // bounds check.
    char peek() const { return at_ < text_.size() ? text_[at_] : '\0'; }
    void skip_blanks() {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\r')) ++at_;
    }
    bool expect(char c) {
        skip_blanks();
        if (peek() != c) return false;
        ++at_;
        return true;
    }
    bool word(std::string_view w) {
        // Only a prefix is matched: trueish passes here as true and fails afterwards, where ',' or
        // '}' is expected.
        if (text_.substr(at_, w.size()) != w) return false;
        at_ += w.size();
        return true;
    }
    bool integer(std::int64_t& number) {
        const std::size_t start = at_;
        if (peek() == '-') ++at_;
        while (peek() >= '0' && peek() <= '9') ++at_;
        if (at_ == start || (at_ == start + 1 && text_[start] == '-')) return false;
        // Refuses 1.5 or 2e3 outright instead of taking the digits before the sign as a whole
        // number.
        if (peek() == '.' || peek() == 'e' || peek() == 'E') return false;
        // strtoll needs a terminated string, which a view does not promise. Values beyond 64 bits
        // come back as the nearest limit.
        number = std::strtoll(std::string(text_.substr(start, at_ - start)).c_str(), nullptr, 10);
        return true;
    }
    static void append_utf8(std::string& out, unsigned code) {
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | code >> 6);
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            // Four hex digits reach 0xFFFF at most, so three bytes are enough: 0x20AC becomes E2
            // 82 AC.
            out += static_cast<char>(0xE0 | code >> 12);
            out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    // Appends to out, so callers pass an empty string. Only the closing quote gives true; text
    // that runs out first gives false.
    bool string(std::string& out) {
        if (!expect('"')) return false;
        while (at_ < text_.size()) {
            const char c = text_[at_++];
            if (c == '"') return true;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (at_ >= text_.size()) return false;
            const char escaped = text_[at_++];
            switch (escaped) {
                case '"': out += '"'; break;
                case '\\': out += '\\'; break;
                case '/': out += '/'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                case 'u': {
                    if (at_ + 4 > text_.size()) return false;
                    unsigned code = 0;
                    for (int i = 0; i < 4; ++i) {
                        const char h = text_[at_++];
                        // Each digit moves the earlier ones up by four bits: 00e9 goes 0, 0, 0xE,
                        // 0xE9.
                        code <<= 4;
                        if (h >= '0' && h <= '9') code |= static_cast<unsigned>(h - '0');
                        else if (h >= 'a' && h <= 'f') code |= static_cast<unsigned>(h - 'a' + 10);
                        else if (h >= 'A' && h <= 'F') code |= static_cast<unsigned>(h - 'A' + 10);
                        else return false;
                    }
                    // The runtime's texts are single bytes: \u0080..\u00FF come back as those bytes.
                    if (code < 0x100) out += static_cast<char>(code);
                    else append_utf8(out, code);
                    break;
                }
                default: return false;
            }
        }
        return false;
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

const char* type_name(const std::variant<std::int64_t, std::string, bool>& value) {
    if (std::holds_alternative<std::int64_t>(value)) return "a number";
    if (std::holds_alternative<std::string>(value)) return "a text";
    return "a flag";
}

// T must be one of the variant's three types. After a failure the caller gets an empty text, 0 or
// false and the test continues.
template <typename T>
T field_of(const LogEntry& entry, std::string_view key, const char* wanted) {
    const auto field = entry.fields.find(key);
    if (field == entry.fields.end()) {
        ADD_FAILURE() << "the log entry has no \"" << key << "\": " << entry.raw;
        return T{};
    }
    // The type must match exactly; a flag is not read as a number or the other way round.
    if (const T* value = std::get_if<T>(&field->second)) return *value;
    ADD_FAILURE() << "\"" << key << "\" is " << type_name(field->second) << ", not " << wanted << ": " << entry.raw;
    return T{};
}

}  // namespace

Settings& Settings::set(const std::string& name, const std::string& value) {
    set_variable(variables, name, value);
    return *this;
}

Settings& Settings::with_script(std::string text) {
    script = std::move(text);
    return *this;
}

// Raises no failure, so it suits fields that may be absent. The map's transparent comparison finds
// the key without building a string.
bool LogEntry::has(std::string_view key) const { return fields.find(key) != fields.end(); }
std::string LogEntry::text(std::string_view key) const { return field_of<std::string>(*this, key, "a text"); }
std::int64_t LogEntry::number(std::string_view key) const { return field_of<std::int64_t>(*this, key, "a number"); }
bool LogEntry::flag(std::string_view key) const { return field_of<bool>(*this, key, "a flag"); }

bool parse_log_line(std::string_view line, LogEntry& entry, std::string& error) {
    // Clearing first keeps fields of an earlier line out of a reused entry, and raw is set before
    // parsing so that failure messages can quote it.
    entry = LogEntry{};
    entry.raw = std::string(line);
    if (!JsonReader(line).object(entry, error)) return false;
    const auto event = entry.fields.find("event");
    if (event == entry.fields.end() || !std::holds_alternative<std::string>(event->second)) {
        error = "no \"event\" text";
        return false;
    }
    entry.event = std::get<std::string>(event->second);
    return true;
}

// The pointers lead into this result's log, so they hold only while the result lives and its log
// is unchanged.
std::vector<const LogEntry*> RunResult::events(std::string_view event) const {
    std::vector<const LogEntry*> found;
    for (const LogEntry& entry : log) {
        if (entry.event == event) found.push_back(&entry);
    }
    return found;
}

const LogEntry* RunResult::first_event(std::string_view event) const {
    for (const LogEntry& entry : log) {
        if (entry.event == event) return &entry;
    }
    return nullptr;
}

fs::path RunResult::flip_capture(std::int64_t flip) const {
    char name[32];
    // Flip 7 gives flip-000007.png; longer numbers are not cut, and even the longest 64-bit value
    // fits the buffer. Whether the file exists is not checked.
    std::snprintf(name, sizeof name, "flip-%06lld.png", static_cast<long long>(flip));
    return capture_dir / name;
}

fs::path RunResult::final_capture() const { return capture_dir / "final.png"; }

std::string RunResult::describe() const {
    std::ostringstream text;
    text << "---- headless run of " << executable << ": ";
    // Tested before the signal, because a timed-out run also carries SIGKILL there.
    if (timed_out) text << "killed when its time was up";
    else if (signal != 0) text << "ended by signal " << signal << " (" << strsignal(signal) << ")";
    else text << "exit code " << exit_code;
    text << "\nTo repeat it:\n  cd " << shell_quoted(directory.string()) << " && env";
    for (const auto& [name, value] : variables) text << ' ' << shell_quoted(name + "=" + value);
    text << ' ' << shell_quoted(executable);
    for (const std::string& argument : arguments) text << ' ' << shell_quoted(argument);
    text << '\n';
    if (!script.empty()) {
        text << "Its script:\n";
        std::istringstream lines(script);
        for (std::string line; std::getline(lines, line);) text << "  | " << line << '\n';
    }
    if (!error_text.empty()) {
        // The start and the end of long messages are what tells.
        constexpr std::size_t shown = 4000;
        text << "Its standard error:\n";
        // Up to 8000 bytes are shown whole; of 10000, the middle 2000 give way to the mark.
        if (error_text.size() <= 2 * shown) {
            text << error_text;
        } else {
            text << error_text.substr(0, shown) << "\n  [...]\n" << error_text.substr(error_text.size() - shown);
        }
        if (error_text.back() != '\n') text << '\n';
    }
    return text.str();
}

// The order matters: defaults, then the caller's variables, then the paths read back from the
// merged list, and only then the start.
RunResult run_program(const std::string& executable, const Settings& settings) {
    RunResult result;
    // Made absolute because the child changes into the run's folder before it starts the program.
    result.executable = fs::absolute(executable).string();
    result.directory = new_run_directory();
    result.script = settings.script;
    result.arguments = settings.arguments;
    // Each temporary stream closes at the end of its statement, so the content is written out
    // before the program starts.
    for (const auto& [name, content] : settings.files) std::ofstream(result.directory / name, std::ios::binary) << content;

    auto& variables = result.variables;
    set_variable(variables, "TINYDESK_BACKEND", "headless");
    set_variable(variables, "TINYDESK_LOG", (result.directory / "log.jsonl").string());
    set_variable(variables, "TINYDESK_CAPTURE", (result.directory / "capture").string());
    if (!settings.script.empty()) {
        const fs::path script_path = result.directory / "script.txt";
        std::ofstream(script_path, std::ios::binary) << settings.script;
        set_variable(variables, "TINYDESK_SCRIPT", script_path.string());
    }
    for (const auto& [name, value] : settings.variables) set_variable(variables, name, value);
    // Read back after the merge, so the result names the places the program was really given, even
    // if the caller moved them.
    if (const std::string* capture = find_variable(variables, "TINYDESK_CAPTURE")) result.capture_dir = *capture;
    if (const std::string* log = find_variable(variables, "TINYDESK_LOG")) result.log_path = *log;

    // The caller's own TINYDESK_ settings must not leak into the run.
    std::vector<std::string> environment;
    // The run's own settings win over the caller's variables of the same name.
    auto set_by_the_run = [&variables](const char* variable) {
        const char* equals = std::strchr(variable, '=');
        // The name is what stands before '='; an entry without one is taken whole.
        const std::string name(variable, equals ? static_cast<std::size_t>(equals - variable) : std::strlen(variable));
        return find_variable(variables, name) != nullptr;
    };
    for (char** variable = environ; *variable != nullptr; ++variable) {
        if (std::strncmp(*variable, "TINYDESK_", 9) != 0 && !set_by_the_run(*variable)) environment.emplace_back(*variable);
    }
    for (const auto& [name, value] : variables) environment.push_back(name + "=" + value);

    std::vector<std::string> argv{result.executable};
    argv.insert(argv.end(), settings.arguments.begin(), settings.arguments.end());

    const Ended ended =
        run_process(argv, environment, result.directory, settings.timeout_seconds, result.output_text, result.error_text);
    result.timed_out = ended.timed_out;
    // exit_code stays -1 and signal 0 in this case.
    if (!ended.started) {
        // run_process has said why.
    } else if (ended.timed_out) {
        // Set from the flag, not from the status, since the program may have ended by itself just
        // before the kill.
        result.signal = SIGKILL;
    } else if (WIFEXITED(ended.status)) {
        // This is also 127 when the child could not start the program.
        result.exit_code = WEXITSTATUS(ended.status);
    } else if (WIFSIGNALED(ended.status)) {
        result.signal = WTERMSIG(ended.status);
    }
    // A program that wrote no log gives an empty list and no failure; an empty path means the
    // caller switched the log off.
    if (!result.log_path.empty() && fs::exists(result.log_path)) result.log = read_log(result.log_path);

    // Comes after all fields are filled in, because describe() renders the text at once.
    recorder().add({result.directory, result.describe()});
    if (result.timed_out) {
        ADD_FAILURE() << executable << " did not end within " << settings.timeout_seconds << " s and was killed";
    }
    return result;
}

}  // namespace tinydesk_test
