/*
 * Turns the TINYDESK_ settings and the script's text into checked data, then hands the script's
 * actions out as the run reaches them. read_headless_settings asks for each variable in turn and
 * sends the script's path through read_script_file to parse_script, where a LineReader fills one
 * ScriptAction per line that holds words. The parsers return false at the first fault and leave a
 * one-line message in error. ScriptTimeline then splits the actions by what they wait for (time,
 * flip, event call or console read) and moves forward through each list with its own index.
 */
#include "backend/script.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>

#include "facilities.h"

namespace tinydesk {

namespace {

// Times and flip numbers stay far below the point where ticks would overflow.
constexpr std::int64_t largest_count = 1'000'000'000'000'000;

// A carriage return counts as a blank, so files with CRLF line ends read the same. The newline is
// absent because parse_script has already split the text on it.
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// The result is a view into the caller's text, not a copy, so it is valid only as long as that
// text is.
std::string_view trim(std::string_view text) {
    while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
    return text;
}

// A word or value as a message shows it: control bytes (a NUL too) as \xNN,
// and a long one cut short, so that the message stays one readable line.
std::string quoted(std::string_view text) {
    // Counts bytes of the input, not of the message: an escaped control byte adds four characters
    // but counts as one.
    constexpr std::size_t longest = 200;
    std::string shown = "'";
    for (std::size_t i = 0; i < text.size() && i < longest; ++i) {
        // Unsigned, because a plain char may be signed; bytes from 0x80 up would then be negative
        // and be escaped as control bytes. As it is, UTF-8 text passes through unchanged.
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x20 || byte == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            shown += escaped;
        } else {
            shown += static_cast<char>(byte);
        }
    }
    shown += "'";
    if (text.size() > longest) shown += " (" + std::to_string(text.size()) + " characters, cut short)";
    return shown;
}

// One line of a script cut into words, each remembered with where it starts so
// that free text can be taken from the line as written.
struct Words {
    // Both this and the words are views, so the text given to the constructor must outlive the
    // object.
    std::string_view line;
    std::vector<std::pair<std::size_t, std::string_view>> words;
    std::size_t next = 0;

    explicit Words(std::string_view text) : line(text) {
        std::size_t at = 0;
        while (at < line.size()) {
            while (at < line.size() && is_space(line[at])) ++at;
            // A '#' opens a comment only where a word would start: in 'a#b' it is part of the
            // word, in 'a #b' it ends the list.
            if (at >= line.size() || line[at] == '#') break;
            const std::size_t start = at;
            while (at < line.size() && !is_space(line[at])) ++at;
            words.emplace_back(start, line.substr(start, at - start));
        }
    }
    bool done() const { return next >= words.size(); }
    std::string_view take() { return done() ? std::string_view() : words[next++].second; }
    // The rest of the line as written, comments included, without the
    // surrounding blanks; the words are used up.
    std::string_view take_rest() {
        // The words stop at a comment, so free text that begins with '#' comes back empty, while a
        // '#' further on is kept.
        if (done()) return {};
        const std::size_t start = words[next].first;
        next = words.size();
        return trim(line.substr(start));
    }
};

// Reads the parts of one line; `error` gets the reason without the line number.
class LineReader {
public:
    // The action and the error are held by reference and written during read, so both must outlive
    // the reader.
    LineReader(std::string_view line, ScriptAction& action, std::string& error)
        : words_(line), action_(action), error_(error) {}

    // Each branch is a chain of steps joined by &&: the first that fails has set the error, and
    // the rest do not run. The action may then be partly filled, and parse_script discards it.
    bool read() {
        if (!read_when()) return false;
        const std::string_view name = words_.take();
        // take gives an empty view once the words are used up, and a real word is never empty, so
        // empty means missing.
        if (name.empty()) return fail("the line has a time but no action");
        if (name == "key") return read_key();
        if (name == "mouse") return read_mouse();
        if (name == "close") return kind(ActionKind::close) && finish();
        if (name == "resize") {
            return kind(ActionKind::resize) && number("a width", 1, 65535, action_.first) &&
                   number("a height", 1, 65535, action_.second) && finish();
        }
        if (name == "answer") return read_answer();
        if (name == "console") return read_console();
        if (name == "gadget") {
            // The number goes into first and the state into second; the state covers the signed
            // 32-bit range, so negative values are accepted.
            if (!kind(ActionKind::gadget_state) || !number("a gadget number", 0, largest_count, action_.first))
                return false;
            if (words_.take() != "state") return fail("'gadget N' must be followed by 'state V'");
            return number("a state", std::numeric_limits<std::int32_t>::min(),
                          std::numeric_limits<std::int32_t>::max(), action_.second) &&
                   finish();
        }
        if (name == "cursor") {
            return kind(ActionKind::cursor) && number("X", -65536, 65536, action_.first) &&
                   number("Y", -65536, 65536, action_.second) && finish();
        }
        if (name == "shortcut") {
            return kind(ActionKind::shortcut) && number("a shortcut ID", 0, largest_count, action_.first) &&
                   finish();
        }
        return fail("unknown action " + quoted(name));
    }

private:
    // Returns false so that a caller can set the message and leave in one statement.
    bool fail(std::string message) {
        error_ = std::move(message);
        return false;
    }
    // The result is true whatever the kind, so the call can stand first in a && chain.
    bool kind(ActionKind kind) {
        action_.kind = kind;
        return true;
    }
    // Ends the forms with a fixed number of words, so that a stray extra word is an error and not
    // silently ignored. A trailing comment passes, as it never became a word.
    bool finish() {
        if (!words_.done()) return fail("unexpected " + quoted(words_.take()) + " after the action");
        return true;
    }
    // Takes one word as a number within lowest..highest, both included. On failure value keeps
    // what it had, and the message uses `what` to say which part of the line was wrong.
    bool number(const char* what, std::int64_t lowest, std::int64_t highest, std::int64_t& value) {
        const std::string_view word = words_.take();
        if (word.empty()) return fail(std::string("missing ") + what);
        const auto read = parse_number(word);
        if (!read) return fail(quoted(word) + " is not a number (" + what + ")");
        if (*read < lowest || *read > highest) {
            return fail(quoted(word) + " is out of range for " + what + " (" + std::to_string(lowest) + ".." +
                        std::to_string(highest) + ")");
        }
        value = *read;
        return true;
    }

    static constexpr const char* when_expected =
        "a line must start with 'at flip N', 'at ms T', 'at event N' or 'at read N'";

    // Sets at most one of the three flags to true; an 'ms' line leaves them all as they were or
    // false, and the timeline treats such an action as timed.
    bool read_when() {
        if (words_.take() != "at") return fail(when_expected);
        const std::string_view unit = words_.take();
        // Flip numbers may be 0 here, while event calls and console reads are counted from 1.
        if (unit == "flip") {
            action_.at_flip = true;
            return number("a flip number", 0, largest_count, action_.when);
        }
        if (unit == "ms") {
            action_.at_flip = false;
            return number("a time in ms", 0, largest_count, action_.when);
        }
        if (unit == "event") {
            action_.at_event = true;
            return number("an event call's number", 1, largest_count, action_.when);
        }
        if (unit == "read") {
            action_.at_read = true;
            return number("a console read's number", 1, largest_count, action_.when);
        }
        return fail(when_expected);
    }

    // The word after 'key' only picks the kind; the scan code is read the same way for all three.
    bool read_key() {
        const std::string_view how = words_.take();
        if (how == "down") action_.kind = ActionKind::key_down;
        else if (how == "up") action_.kind = ActionKind::key_up;
        else if (how == "tap") action_.kind = ActionKind::key_tap;
        else return fail("'key' must be followed by 'down', 'up' or 'tap'");
        return number("a scan code", 0, 255, action_.first) && finish();
    }

    bool read_mouse() {
        const std::string_view how = words_.take();
        if (how == "move") {
            action_.kind = ActionKind::mouse_move;
            return number("X", -65536, 65536, action_.first) && number("Y", -65536, 65536, action_.second) &&
                   finish();
        }
        if (how == "down") action_.kind = ActionKind::mouse_down;
        else if (how == "up") action_.kind = ActionKind::mouse_up;
        else return fail("'mouse' must be followed by 'move', 'down' or 'up'");
        // Reached by 'down' and 'up' only, since 'move' has returned above with its two
        // coordinates.
        return number("a mouse button", 1, 3, action_.first) && finish();
    }

    bool read_answer() {
        const std::string_view what = words_.take();
        if (what == "colour") {
            action_.kind = ActionKind::answer_colour;
            const std::string_view word = words_.take();
            if (word.empty()) return fail("'answer colour' needs 0xBBGGRR or 'cancel'");
            // A colour is checked here but stored as written: '0xFF' and '255' are both accepted
            // and stay different texts. 'cancel' skips the check and is stored the same way.
            if (word != "cancel") {
                const auto colour = parse_number(word);
                if (!colour || *colour < 0 || *colour > 0xFFFFFF)
                    return fail(quoted(word) + " is not a colour 0xBBGGRR or 'cancel'");
            }
            action_.text = std::string(word);
            return finish();
        }
        if (what == "file") {
            action_.kind = ActionKind::answer_file;
            // The path is the rest of the line, so it may hold blanks and '#': 'answer file my
            // notes #2.txt' gives 'my notes #2.txt'. take_rest uses up the words, so there is
            // nothing left for finish to check.
            action_.text = std::string(words_.take_rest());
            if (action_.text.empty()) return fail("'answer file' needs a path or 'cancel'");
            return true;
        }
        if (what == "message") {
            action_.kind = ActionKind::answer_message;
            // A message box has one button, so there is one answer to give.
            if (words_.take() != "ok") return fail("'answer message' must be followed by 'ok'");
            action_.text = "ok";
            return finish();
        }
        return fail("'answer' must be followed by 'colour', 'file' or 'message'");
    }

    bool read_console() {
        const std::string_view what = words_.take();
        if (what == "key") {
            action_.kind = ActionKind::console_key;
            if (!number("a virtual key", 0, 255, action_.first)) return false;
            const std::string_view character = words_.take();
            if (!character.empty()) {
                // Records that a character was given, which tells a code of 0 from no character at
                // all.
                action_.has_second = true;
                // A single character stands for itself, even a digit: '7' gives 55, the code of
                // that character, while '07' is read as the number 7 and '0x41' as 65.
                if (character.size() == 1) {
                    action_.second = static_cast<unsigned char>(character[0]);
                } else {
                    const auto code = parse_number(character);
                    if (!code || *code < 0 || *code > 255)
                        return fail(quoted(character) + " is not a character (one character or a code 0..255)");
                    action_.second = *code;
                }
            }
            return finish();
        }
        if (what == "line") {
            action_.kind = ActionKind::console_line;
            // An empty text is accepted here, unlike the path of 'answer file': it is an empty
            // line.
            action_.text = std::string(words_.take_rest());
            return true;
        }
        return fail("'console' must be followed by 'key' or 'line'");
    }

    Words words_;
    ScriptAction& action_;
    std::string& error_;
};

// Reads a count from lowest to largest_count; blanks around it are allowed. `name` only goes into
// the message, and out is written on success alone. value must not be null, which the lookup in
// read_headless_settings sees to.
bool parse_count(const char* name, const char* value, std::int64_t lowest, std::int64_t& out, std::string& error) {
    const auto number = parse_number(trim(value));
    if (!number || *number < lowest || *number > largest_count) {
        error = std::string(name) + ": " + quoted(value) + " is not a whole number from " + std::to_string(lowest);
        return false;
    }
    out = *number;
    return true;
}

bool read_desktop(const char* value, DesktopInfo& desktop, std::string& error) {
    // WxHxD, for example 1024x768x32.
    const std::string_view text = trim(value);
    // In '1024x768x32' the marks are at 4 and 8, so the height is the 3 characters from position
    // 5. Since 'x' separates the parts, a size in hexadecimal cannot be given.
    const std::size_t first = text.find('x');
    // With no first 'x' the search must not go on: npos + 1 wraps to 0 and would start again at
    // the front.
    const std::size_t second = first == std::string_view::npos ? first : text.find('x', first + 1);
    std::optional<std::int64_t> width, height, depth;
    if (second != std::string_view::npos) {
        width = parse_number(text.substr(0, first));
        height = parse_number(text.substr(first + 1, second - first - 1));
        depth = parse_number(text.substr(second + 1));
    }
    // The optionals are tested before they are read; they stay empty when an 'x' is missing or a
    // part is not a number.
    const bool sizes = width && height && *width >= 1 && *width <= 16384 && *height >= 1 && *height <= 16384;
    const bool known_depth = depth && (*depth == 8 || *depth == 16 || *depth == 24 || *depth == 32);
    if (!sizes || !known_depth) {
        error = "TINYDESK_DESKTOP: " + quoted(value) +
                " is not WxHxD (sizes 1..16384, depth 8, 16, 24 or 32), for example 1024x768x32";
        return false;
    }
    desktop.width = static_cast<int>(*width);
    desktop.height = static_cast<int>(*height);
    desktop.depth = static_cast<int>(*depth);
    // The setting has no place for a refresh rate, so a desktop given this way gets this fixed
    // one.
    desktop.refresh_rate = 60;
    return true;
}

// Adds each name as soon as it has passed, so names before a bad one are already in the list when
// this fails. A name given twice is added twice.
bool read_failing(const char* value, std::vector<std::string>& failing, std::string& error) {
    std::string_view rest = value;
    while (true) {
        const std::size_t comma = rest.find(',');
        const std::string_view name = trim(rest.substr(0, comma));
        // An empty name is refused, which also catches 'window,' and 'window,,keyboard'.
        const bool good = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
        });
        if (!good) {
            error = std::string("TINYDESK_FAIL: ") + quoted(name) +
                    " is not a facility name (a comma list such as window,keyboard)";
            return false;
        }
        if (!known_facility(name)) {
            error = std::string("TINYDESK_FAIL: ") + quoted(name) + " is not a facility (the facilities are " +
                    known_facility_names() + ")";
            return false;
        }
        failing.emplace_back(name);
        if (comma == std::string_view::npos) return true;
        // Drops the name and its comma. After a comma at the very end, the next round finds an
        // empty name and fails.
        rest.remove_prefix(comma + 1);
    }
}

bool read_script_file(const std::string& path, Script& script, std::string& error) {
    std::string why;
    // Checked before opening: a folder would give no useful reason, and opening a named pipe could
    // block until something writes to it.
    if (!is_regular_file(path, why)) {
        error = "TINYDESK_SCRIPT: cannot read " + quoted(path) + ": " + why;
        return false;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "TINYDESK_SCRIPT: cannot read " + quoted(path) + ": " + std::strerror(errno);
        return false;
    }
    // Read one byte past the limit, so that a file that grew is refused too.
    std::string text(largest_script_bytes + 1, '\0');
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A file shorter than the buffer ends the read with the fail and end-of-file bits set, which
    // is the normal case. Only the bad bit tells of a real read error.
    if (file.bad()) {
        error = "TINYDESK_SCRIPT: cannot read " + quoted(path);
        return false;
    }
    // gcount is the number of bytes really read; without the cut, the zero bytes that filled the
    // buffer would be parsed as script text.
    text.resize(static_cast<std::size_t>(file.gcount()));
    if (text.size() > largest_script_bytes) {
        error = "TINYDESK_SCRIPT: " + quoted(path) + " is larger than the limit of " +
                std::to_string(largest_script_bytes) + " bytes";
        return false;
    }
    std::string reason;
    if (!parse_script(text, script, reason)) {
        // No colon follows the name because the reason already begins with 'line N:'.
        error = "TINYDESK_SCRIPT " + reason;
        return false;
    }
    return true;
}

}  // namespace

// stat follows symbolic links, so a link to a regular file passes. `why` is set only when the
// result is false.
bool is_regular_file(const std::string& path, std::string& why) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        why = std::strerror(errno);
        return false;
    }
    if (!S_ISREG(status.st_mode)) {
        why = S_ISDIR(status.st_mode) ? "it is a folder, not a file" : "it is not a regular file";
        return false;
    }
    return true;
}

// Accepts decimal digits, or hexadecimal ones after 0x, with an optional '-' in front. The whole
// text must fit: blanks, a '+' or trailing letters give no value, so callers trim first where
// blanks are allowed.
std::optional<std::int64_t> parse_number(std::string_view text) {
    bool negative = false;
    if (!text.empty() && text.front() == '-') {
        negative = true;
        text.remove_prefix(1);
    }
    int base = 10;
    // Needs at least one character after the prefix. A bare '0x' stays decimal and is refused at
    // its 'x'.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    // Catches an empty text and a lone '-'.
    if (text.empty()) return std::nullopt;
    std::uint64_t value = 0;
    for (char c : text) {
        int digit;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else return std::nullopt;
        // Checked before the arithmetic: past 2^64 the value would wrap.
        constexpr auto largest = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
        // For decimal digits the limit works out like this: after 922337203685477580 a 7 is
        // accepted and gives the largest 64-bit value, while an 8 lowers the limit to
        // 922337203685477579 and is refused.
        if (value > (largest - static_cast<std::uint64_t>(digit)) / static_cast<std::uint64_t>(base)) return std::nullopt;
        value = value * base + digit;
    }
    const auto signed_value = static_cast<std::int64_t>(value);
    // The negation cannot overflow, since the value is at most the largest positive one. The price
    // is that the lowest 64-bit number, -9223372036854775808, is not readable.
    return negative ? -signed_value : signed_value;
}

// Replaces the actions in script. On failure those of the lines before the bad one remain, so the
// result is of use only when this returns true.
bool parse_script(std::string_view text, Script& script, std::string& error) {
    script.actions.clear();
    int line_number = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        // A last line without a newline uses up all the text. A newline at the very end starts no
        // further line.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // Blank and comment lines are counted too, so that the number in a message matches the
        // line in the file.
        ++line_number;
        if (Words(line).words.empty()) continue;
        ScriptAction action;
        action.line = line_number;
        std::string reason;
        if (!LineReader(line, action, reason).read()) {
            error = "line " + std::to_string(line_number) + ": " + reason;
            return false;
        }
        script.actions.push_back(std::move(action));
    }
    return true;
}

// 'all' begins at flip 1, like the ranges, so flip 0 is never in a list that was parsed. With no
// ranges the answer is false.
bool FlipList::contains(std::int64_t flip) const {
    if (all) return flip >= 1;
    return std::any_of(ranges.begin(), ranges.end(),
                       [flip](const auto& range) { return flip >= range.first && flip <= range.second; });
}

// Starts from an empty list each time; blank text is valid and leaves it empty, so that no flip
// matches. Ranges may overlap or come in any order, as contains looks through them all.
bool parse_flip_list(std::string_view text, FlipList& list, std::string& error) {
    list = FlipList{};
    text = trim(text);
    if (text.empty()) return true;
    if (text == "all") {
        list.all = true;
        return true;
    }
    while (true) {
        const std::size_t comma = text.find(',');
        const std::string_view item = trim(text.substr(0, comma));
        // A range is two flip numbers joined by '-'; flip numbers are never negative.
        const std::size_t dash = item.find('-');
        // '5-9' has its dash at 1 and gives 5 and 9. '7' has none, so the whole item is the first
        // number and also the last. In '-3' the part before the dash is empty, which makes the
        // item invalid.
        const auto first = parse_number(trim(item.substr(0, dash)));
        const auto last = dash == std::string_view::npos ? first : parse_number(trim(item.substr(dash + 1)));
        // Order matters: the optionals are tested before they are read. A range may hold one flip,
        // as in '5-5', but may not run backwards.
        if (!first || !last || *first < 1 || *last < *first || *last > largest_count) {
            error = quoted(item) + " is not a flip number (from 1) or a range such as 5-9";
            return false;
        }
        list.ranges.emplace_back(*first, *last);
        if (comma == std::string_view::npos) return true;
        text.remove_prefix(comma + 1);
    }
}

// Starts from the defaults and stops at the first bad setting. Those read before it are already
// stored, so settings should be used only after a true result.
bool read_headless_settings(const Environment& environment, HeadlessSettings& settings, std::string& error) {
    settings = HeadlessSettings{};
    auto get = [&](const char* name) -> const char* {
        const char* value = environment(name);
        // A variable set to an empty text counts as not set, so the default stays.
        return value != nullptr && *value != '\0' ? value : nullptr;
    };
    if (const char* value = get("TINYDESK_CLOCK")) {
        if (!parse_count("TINYDESK_CLOCK", value, 0, settings.clock_ms, error)) return false;
    }
    if (const char* value = get("TINYDESK_DATE")) {
        if (!parse_count("TINYDESK_DATE", value, 0, settings.date, error)) return false;
    }
    if (const char* value = get("TINYDESK_FLIPS")) {
        std::int64_t flips = 0;
        // The flip limit must be at least 1, while the time limit below may be 0.
        if (!parse_count("TINYDESK_FLIPS", value, 1, flips, error)) return false;
        settings.flip_limit = flips;
    }
    if (const char* value = get("TINYDESK_MS")) {
        std::int64_t ms = 0;
        if (!parse_count("TINYDESK_MS", value, 0, ms, error)) return false;
        settings.ms_limit = ms;
    }
    if (const char* value = get("TINYDESK_CAPTURE")) settings.capture_dir = value;
    if (const char* value = get("TINYDESK_CAPTURE_FLIPS")) {
        // parse_flip_list does not know the variable's name, so its reason is kept apart and the
        // name put in front.
        std::string reason;
        if (!parse_flip_list(value, settings.capture_flips, reason)) {
            error = "TINYDESK_CAPTURE_FLIPS: " + reason;
            return false;
        }
    }
    if (const char* value = get("TINYDESK_LOG")) settings.log_path = value;
    if (const char* value = get("TINYDESK_SCRIPT")) {
        settings.script_path = value;
        if (!read_script_file(settings.script_path, settings.script, error)) return false;
    }
    if (const char* value = get("TINYDESK_DESKTOP")) {
        if (!read_desktop(value, settings.desktop, error)) return false;
    }
    if (const char* value = get("TINYDESK_DESKTOP_IMAGE")) settings.desktop_image = value;
    if (const char* value = get("TINYDESK_SEED")) {
        const auto seed = parse_number(trim(value));
        // The seed has to fit 32 bits; checking the 64-bit number first keeps the cast below from
        // cutting it.
        if (!seed || *seed < 0 || *seed > std::numeric_limits<std::uint32_t>::max()) {
            error = std::string("TINYDESK_SEED: ") + quoted(value) + " is not a number from 0 to 4294967295";
            return false;
        }
        settings.seed = static_cast<std::uint32_t>(*seed);
    }
    if (const char* value = get("TINYDESK_FAIL")) {
        if (!read_failing(value, settings.failing, error)) return false;
    }
    if (const char* value = get("TINYDESK_CAMERA")) settings.camera_dir = value;
    return true;
}

// Stores pointers to the script's actions, not copies: the Script must outlive the timeline, and
// its vector must not change meanwhile.
ScriptTimeline::ScriptTimeline(const Script& script) {
    for (const ScriptAction& action : script.actions)
        (action.at_read ? reads_ : action.at_event ? events_ : action.at_flip ? flips_ : timed_).push_back(&action);
    auto earlier = [](const ScriptAction* a, const ScriptAction* b) { return a->when < b->when; };
    // Stable, so actions with the same number keep the order of their lines: a 'key down' written
    // above a 'key up' for the same moment comes first.
    std::stable_sort(timed_.begin(), timed_.end(), earlier);
    std::stable_sort(flips_.begin(), flips_.end(), earlier);
    std::stable_sort(events_.begin(), events_.end(), earlier);
    std::stable_sort(reads_.begin(), reads_.end(), earlier);
}

// Looks without taking: the same time is returned until take_due hands the action out.
std::optional<std::int64_t> ScriptTimeline::next_ms() const {
    if (next_timed_ >= timed_.size()) return std::nullopt;
    return timed_[next_timed_]->when;
}

// Gives one action for each call, so a caller repeats it until it gets null; several actions can
// be due at one clock.
const ScriptAction* ScriptTimeline::take_due(Ticks clock) {
    if (!due_by(clock)) return nullptr;
    handed_out_.insert(timed_[next_timed_]);
    return timed_[next_timed_++];
}

// Tests each action against handed_out_ and not against the list indexes. That way it also finds
// actions the take functions skipped because their number had already passed, which lines_left
// does not report.
std::vector<const ScriptAction*> ScriptTimeline::never_handed_out() const {
    std::vector<const ScriptAction*> left;
    for (const auto* list : {&timed_, &flips_, &events_, &reads_}) {
        for (const ScriptAction* action : *list) {
            if (!handed_out_.contains(action)) left.push_back(action);
        }
    }
    // Puts the four lists back in the order of the file.
    std::sort(left.begin(), left.end(), [](const ScriptAction* a, const ScriptAction* b) { return a->line < b->line; });
    return left;
}

// The names follow the words of the script, so that a message can be matched with the line; for a
// gadget the word 'state' is left out.
std::string action_name(ActionKind kind) {
    switch (kind) {
        case ActionKind::key_down: return "key down";
        case ActionKind::key_up: return "key up";
        case ActionKind::key_tap: return "key tap";
        case ActionKind::mouse_move: return "mouse move";
        case ActionKind::mouse_down: return "mouse down";
        case ActionKind::mouse_up: return "mouse up";
        case ActionKind::close: return "close";
        case ActionKind::resize: return "resize";
        case ActionKind::answer_colour: return "answer colour";
        case ActionKind::answer_file: return "answer file";
        case ActionKind::answer_message: return "answer message";
        case ActionKind::console_key: return "console key";
        case ActionKind::console_line: return "console line";
        case ActionKind::gadget_state: return "gadget";
        case ActionKind::shortcut: return "shortcut";
        case ActionKind::cursor: return "cursor";
    }
    // Reached only by a value that is none of the cases above.
    return "action";
}

// Gives the actions of exactly this flip, in file order. With actions at flips 2, 5 and 5, asking
// for 5 first passes over the 2 and returns the other two; asking for 5 again returns none.
std::vector<const ScriptAction*> ScriptTimeline::take_flip(std::int64_t flip) {
    // Flips only count up, so actions of flips already past are dropped.
    while (next_flip_ < flips_.size() && flips_[next_flip_]->when < flip) ++next_flip_;
    std::vector<const ScriptAction*> due;
    while (next_flip_ < flips_.size() && flips_[next_flip_]->when == flip) due.push_back(flips_[next_flip_++]);
    // Only the actions returned are marked; those passed over stay out of the set, and
    // never_handed_out finds them there.
    handed_out_.insert(due.begin(), due.end());
    return due;
}

// Works like take_flip on event calls: the numbers must not go down from one call to the next, as
// the index never moves back.
std::vector<const ScriptAction*> ScriptTimeline::take_event(std::int64_t call) {
    while (next_event_ < events_.size() && events_[next_event_]->when < call) ++next_event_;
    std::vector<const ScriptAction*> due;
    while (next_event_ < events_.size() && events_[next_event_]->when == call) due.push_back(events_[next_event_++]);
    handed_out_.insert(due.begin(), due.end());
    return due;
}

// The same for console reads, with an index of its own, so that progress in one list does not
// touch the others.
std::vector<const ScriptAction*> ScriptTimeline::take_read(std::int64_t read) {
    while (next_read_ < reads_.size() && reads_[next_read_]->when < read) ++next_read_;
    std::vector<const ScriptAction*> due;
    while (next_read_ < reads_.size() && reads_[next_read_]->when == read) due.push_back(reads_[next_read_++]);
    handed_out_.insert(due.begin(), due.end());
    return due;
}

// Lists the lines of actions the indexes have not reached yet. An action at flip 3 that was passed
// over when flip 5 was asked for is missing here, though never_handed_out still returns it.
std::vector<int> ScriptTimeline::lines_left() const {
    std::vector<int> lines;
    for (std::size_t i = next_timed_; i < timed_.size(); ++i) lines.push_back(timed_[i]->line);
    for (std::size_t i = next_flip_; i < flips_.size(); ++i) lines.push_back(flips_[i]->line);
    for (std::size_t i = next_event_; i < events_.size(); ++i) lines.push_back(events_[i]->line);
    for (std::size_t i = next_read_; i < reads_.size(); ++i) lines.push_back(reads_[i]->line);
    // The lists were added one after another, each ordered by its own numbers, so the line numbers
    // are sorted at the end.
    std::sort(lines.begin(), lines.end());
    return lines;
}

}  // namespace tinydesk
