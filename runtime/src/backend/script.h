// The headless backend's settings and script: what a test run asks for, read
// from the environment and from the script file, checked before the program
// starts.
//
// A script holds one action a line. Blank lines are allowed, and `#` at the
// start of a line or after a space begins a comment, except inside the free
// text that ends `answer file PATH` and `console line TEXT` (it runs to the
// end of the line). Each line starts with when the action happens:
//
//   at flip N ACTION   right after the Nth flip (`at flip 0`: before the first
//                      frame, when the program first looks for input)
//   at ms T ACTION     when the virtual clock reaches T milliseconds
//   at event N ACTION  just before the Nth call of the event facility (N from
//                      1) looks for an event: for programs that never wait
//   at read N ACTION   just before the Nth console read (of a key or a line,
//                      N from 1) looks: for console programs that never wait
//
// then one of these actions (numbers are decimal or 0x hex, and may be
// negative only where a position is meant):
//
//   key down SCAN | key up SCAN | key tap SCAN     scan codes 0..255
//   mouse move X Y | mouse down B | mouse up B     buttons 1..3
//   close | resize W H
//   answer colour 0xBBGGRR | answer colour cancel
//   answer file PATH | answer file cancel
//   answer message ok
//   console key VK [CHAR]     CHAR: one character as itself, or a number
//   console line TEXT
//   gadget N state V | shortcut ID
//   cursor X Y                the cursor on the whole screen (GetCursorPos)
//
// Answers are queued at start in the order of the file, whatever their time,
// and used in the order the requesters open.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "backend/backend.h"

namespace tinydesk {

enum class ActionKind {
    key_down,
    key_up,
    key_tap,
    mouse_move,
    mouse_down,
    mouse_up,
    close,
    resize,
    answer_colour,
    answer_file,
    answer_message,
    console_key,
    console_line,
    gadget_state,
    shortcut,
    cursor,
};

struct ScriptAction {
    int line = 0;                 // in the script file, from 1
    bool at_flip = false;         // right after a flip
    bool at_event = false;        // before an event call
    bool at_read = false;         // before a console read; none of these: at a time
    std::int64_t when = 0;        // the flip's or event call's number, or milliseconds
    ActionKind kind = ActionKind::key_down;
    std::int64_t first = 0;       // scan code, button, X, W, VK, gadget or shortcut ID, cursor X
    std::int64_t second = 0;      // Y, H, CHAR or the gadget's state
    bool has_second = false;      // `console key` with a CHAR
    std::string text;             // an answer ("cancel" too) or a console line
};

struct Script {
    std::vector<ScriptAction> actions;  // in the order of the file
};

// The action's name as a script writes it ("key down", "shortcut" ...).
std::string action_name(ActionKind kind);

// The largest script file read (1 MiB); a larger one is refused.
constexpr std::size_t largest_script_bytes = 1 << 20;

// Whether the path names a regular file; `why` says why not (a folder, a
// device, missing...).
bool is_regular_file(const std::string& path, std::string& why);

// A decimal or 0x hexadecimal integer with an optional minus sign, nothing
// else, within the signed 64-bit range (a larger one is none, never wrapped).
std::optional<std::int64_t> parse_number(std::string_view text);

// Reads a whole script. On the first line that cannot be read, answers false
// with `error` such as "line 3: unknown action 'jump'".
bool parse_script(std::string_view text, Script& script, std::string& error);

// Which flips are captured: a list such as "1,2,100", ranges "5-9", or "all";
// empty means none. Flips count from 1.
struct FlipList {
    bool all = false;
    std::vector<std::pair<std::int64_t, std::int64_t>> ranges;  // inclusive
    bool contains(std::int64_t flip) const;
};
bool parse_flip_list(std::string_view text, FlipList& list, std::string& error);

struct HeadlessSettings {
    std::int64_t clock_ms = 0;                // TINYDESK_CLOCK
    std::int64_t date = 1'767'225'600;        // TINYDESK_DATE: 2026-01-01 00:00:00
    std::optional<std::int64_t> flip_limit;   // TINYDESK_FLIPS
    std::optional<std::int64_t> ms_limit;     // TINYDESK_MS
    std::string capture_dir;                  // TINYDESK_CAPTURE; empty: no capture
    FlipList capture_flips;                   // TINYDESK_CAPTURE_FLIPS
    std::string log_path;                     // TINYDESK_LOG
    std::string script_path;                  // TINYDESK_SCRIPT
    Script script;
    DesktopInfo desktop;                      // TINYDESK_DESKTOP
    std::string desktop_image;                // TINYDESK_DESKTOP_IMAGE
    std::uint32_t seed = 1;                   // TINYDESK_SEED
    std::vector<std::string> failing;         // TINYDESK_FAIL
    std::string camera_dir;                   // TINYDESK_CAMERA; empty: the synthetic scene
};

// Looks a variable up: its value, or nullptr when it is not set.
using Environment = std::function<const char*(const char* name)>;

// Reads every TINYDESK_ setting of the headless backend (an empty value counts
// as unset) and the script file it names. On a bad value answers false with
// `error` naming the variable, or the script file and line, such as
// "TINYDESK_SCRIPT line 3: unknown action 'jump'".
bool read_headless_settings(const Environment& environment, HeadlessSettings& settings, std::string& error);

// The script's actions in the order they come due: timed ones by their time
// (ties in the order of the file), those of a flip in the order of the file.
// Each action is handed out once.
class ScriptTimeline {
public:
    explicit ScriptTimeline(const Script& script);

    // The time of the earliest timed action not yet handed out, in ms.
    std::optional<std::int64_t> next_ms() const;
    // Whether a timed action not yet handed out is due at or before `clock`.
    bool due_by(Ticks clock) const {
        return next_timed_ < timed_.size() && timed_[next_timed_]->when * ticks_per_ms <= clock;
    }
    // Hands out the earliest timed action due at or before `clock`, if any.
    const ScriptAction* take_due(Ticks clock);
    // Hands out the actions of flip `flip` not yet handed out.
    std::vector<const ScriptAction*> take_flip(std::int64_t flip);
    // Hands out the actions of the event call `call`.
    std::vector<const ScriptAction*> take_event(std::int64_t call);
    // Hands out the actions of the console read `read`.
    std::vector<const ScriptAction*> take_read(std::int64_t read);
    // Whether actions of event calls are still to come.
    bool events_pending() const { return next_event_ < events_.size(); }
    // Whether actions of console reads are still to come.
    bool reads_pending() const { return next_read_ < reads_.size(); }
    // The actions never handed out (their time never came, or their flip or
    // event call was passed over), in the order of the file.
    std::vector<const ScriptAction*> never_handed_out() const;
    // The script lines of the actions not yet handed out, in the order of the file.
    std::vector<int> lines_left() const;
    // Whether every action has been handed out.
    bool exhausted() const {
        return next_timed_ >= timed_.size() && next_flip_ >= flips_.size() && next_event_ >= events_.size() &&
               next_read_ >= reads_.size();
    }

private:
    std::vector<const ScriptAction*> timed_;  // sorted by time
    std::size_t next_timed_ = 0;
    std::vector<const ScriptAction*> flips_;  // sorted by flip
    std::size_t next_flip_ = 0;
    std::vector<const ScriptAction*> events_;  // sorted by event call
    std::size_t next_event_ = 0;
    std::vector<const ScriptAction*> reads_;  // sorted by console read
    std::size_t next_read_ = 0;
    std::set<const ScriptAction*> handed_out_;
};

}  // namespace tinydesk
