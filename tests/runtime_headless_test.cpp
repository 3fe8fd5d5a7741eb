// The headless backend: its settings and script as read, its clock, flips,
// captures, desktop and windows, and how a run ends.
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "backend/answers.h"
#include "backend/headless.h"
#include "backend/script.h"
#include "journal.h"
#include "headless_run.h"
#include "picture.h"
#include "png_write.h"
#include "scratch.h"
#include "tinydesk/program.h"
#include "window_record.h"

// Checks the headless backend at three depths. Parsers for scripts, flip lists and settings are
// called directly; a backend is then built from hand-filled settings and its applied script lines
// are gathered through an observer; whole runs are started in child processes, because they end by
// leaving the process. In those runs the environment is set before ProgramStart, and backend() is
// used only after it. The clock in these tests is simulated: it stands still through flips and
// event calls and moves when a sleep or wait moves it, so times can be compared exactly, to the
// tick.
extern char** environ;

using tinydesk::DrawingVariant;
// The qualified name defines a constant that a header has already declared in the namespace, so
// this program supplies its own value. The definition stays at global scope, before the namespace
// is opened below.
const tinydesk::ProgramDescription tinydesk::program_description{"runtime_headless_test", "tests",
                                                                 DrawingVariant::context};

namespace tinydesk {
namespace {

namespace fs = std::filesystem;

// A fresh folder for one test, removed after it.
struct TempFolder : tinydesk_test::TemporaryFolder {
    TempFolder() : TemporaryFolder("unit") {}
};

// The stream is a temporary, so the file is closed and complete when the statement ends and can be
// read on the next line. An existing file is replaced. Binary mode keeps the bytes exactly as
// given, which matters for scripts with \r and for the PNG bytes.
void write_file(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// A file that cannot be opened gives an empty string, the same as an empty file. Tests that
// compare the contents with expected text therefore also fail when the file was never written.
std::string read_file(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Uses EXPECT rather than ASSERT because an ASSERT leaves by a plain return, which a function with
// a result does not allow. After a bad script the test runs on with whatever was read, with the
// parser's message in the failure.
Script parsed(const std::string& text) {
    Script script;
    std::string error;
    EXPECT_TRUE(parse_script(text, script, error)) << error;
    return script;
}

// Fills in the script alone and leaves every other setting at its default, so a test changes only
// what it is about and no environment variable is consulted.
HeadlessSettings settings_with(const std::string& script_text) {
    HeadlessSettings settings;
    settings.script = parsed(script_text);
    return settings;
}

// Turns script times, which are in milliseconds, into the backend's ticks. Tests step around a
// moment with it: ms(100) - 1 is the last tick before an action written as "at ms 100".
constexpr Ticks ms(std::int64_t milliseconds) { return milliseconds * ticks_per_ms; }

// Which script lines were applied, and when (in ms).
struct Applied {
    // Pairs of script line number and clock, in the order applied. The clock is kept in ticks as
    // the observer receives it, which is why the expected values are written as ms(100) and not
    // 100.
    std::vector<std::pair<int, Ticks>> lines;
    // The returned function holds a pointer to this object. Declare the Applied before the backend
    // that gets the observer, so that it is destroyed after it, and do not move it in between.
    ActionObserver observer() {
        return [this](const ScriptAction& action, Ticks clock) { lines.emplace_back(action.line, clock); };
    }
};

using Lines = std::vector<std::pair<int, Ticks>>;

// Gives neighbouring pixels different values in every channel, so swapped axes, swapped channels
// or a wrong row length show up. Pixel (2, 1) gets blue 21, green 22 and red 5. The values must
// fit a byte, so x may go up to 25 and y up to 12. A fourth byte per pixel is left as reset made
// it.
PixelBuffer picture_of(int width, int height, int bytes_per_pixel) {
    PixelBuffer picture;
    picture.reset(width, height, bytes_per_pixel);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* pixel = picture.at(x, y);
            pixel[0] = static_cast<std::uint8_t>(10 * x + 1);  // blue
            pixel[1] = static_cast<std::uint8_t>(20 * y + 2);  // green
            pixel[2] = static_cast<std::uint8_t>(x * y + 3);   // red
        }
    return picture;
}

// Packs the stored blue, green, red bytes with red lowest, the 0xBBGGRR order of the test pictures
// it is compared with. For picture_of's pixel (2, 1) that is 5 | 22 << 8 | 21 << 16 = 0x151605.
tinydesk_test::Colour colour_at(const PixelBuffer& picture, int x, int y) {
    const std::uint8_t* pixel = picture.at(x, y);
    return pixel[2] | pixel[1] << 8 | pixel[0] << 16;
}

// A 66-byte PNG file whose header declares 30000 x 30000 pixels.
std::string huge_png_header() {
    static const unsigned char bytes[] = {
        0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52,
        0x00, 0x00, 0x75, 0x30, 0x00, 0x00, 0x75, 0x30, 0x08, 0x02, 0x00, 0x00, 0x00, 0xE9, 0x45, 0x6F,
        0xED, 0x00, 0x00, 0x00, 0x09, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0x00, 0x00, 0x00, 0x01,
        0x00, 0x01, 0x5E, 0xFF, 0x7D, 0xF9, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42,
        0x60, 0x82,
    };
    // The length is passed because the bytes contain zeros: a string made from the pointer alone
    // would end at the first of them.
    return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

// ---- numbers and scripts ----

TEST(HeadlessScript, ReadsNumbers) {
    // An empty optional means refused. Only a leading minus is taken, hex digits and the x may be
    // in either case, and the whole text must be used up, so a space, a plus sign or a trailing
    // letter spoils it. The largest signed 64-bit number is accepted and the next one is not.
    const std::vector<std::pair<const char*, std::optional<std::int64_t>>> cases = {
        {"0", 0},       {"42", 42},           {"0x1F", 31},         {"0XfF", 255},        {"-5", -5},
        {"-0x10", -16}, {"007", 7},           {"", std::nullopt},   {"-", std::nullopt},  {"0x", std::nullopt},
        {"12a", std::nullopt}, {" 1", std::nullopt}, {"1.5", std::nullopt}, {"+1", std::nullopt},
        {"99999999999999999999", std::nullopt},
        // Past 2^64 a number is refused, never wrapped round: 2^64 + 1 is not 1.
        {"18446744073709551617", std::nullopt}, {"0x10000000000000001", std::nullopt},
        {"9223372036854775807", 9223372036854775807}, {"9223372036854775808", std::nullopt},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(parse_number(text), expected) << "'" << text << "'";
}

TEST(HeadlessScript, ReadsEachAction) {
    struct Case {
        const char* line;
        ActionKind kind;
        bool at_flip;
        std::int64_t when, first, second;
        bool has_second;
        const char* text;
    };
    // Pins down how much of a line belongs to the action. A # starts a comment after most actions,
    // but in a file path or a console line it is part of the text, of which only the outer blanks
    // are trimmed. For console key, a lone character after the key stands for itself, so 5 gives
    // '5', which is 53, the same as the code 0x35. Tabs and a final \r count as blanks.
    const Case cases[] = {
        {"at flip 0 key down 57", ActionKind::key_down, true, 0, 57, 0, false, ""},
        {"at ms 250 key up 0x39", ActionKind::key_up, false, 250, 57, 0, false, ""},
        {"at flip 3 key tap 2   # the digit 1", ActionKind::key_tap, true, 3, 2, 0, false, ""},
        {"\tat  ms 7\tkey tap 255\r", ActionKind::key_tap, false, 7, 255, 0, false, ""},
        {"at ms 10 mouse move -5 300", ActionKind::mouse_move, false, 10, -5, 300, false, ""},
        {"at ms 10 mouse down 1", ActionKind::mouse_down, false, 10, 1, 0, false, ""},
        {"at ms 10 mouse up 3", ActionKind::mouse_up, false, 10, 3, 0, false, ""},
        {"at flip 1 close", ActionKind::close, true, 1, 0, 0, false, ""},
        {"at flip 1 resize 640 480", ActionKind::resize, true, 1, 640, 480, false, ""},
        {"at ms 0 answer colour 0x0000FF", ActionKind::answer_colour, false, 0, 0, 0, false, "0x0000FF"},
        {"at ms 0 answer colour cancel", ActionKind::answer_colour, false, 0, 0, 0, false, "cancel"},
        {"at ms 0 answer file /tmp/a b.jpg ", ActionKind::answer_file, false, 0, 0, 0, false, "/tmp/a b.jpg"},
        {"at ms 0 answer file c:\\pics #1.jpg", ActionKind::answer_file, false, 0, 0, 0, false, "c:\\pics #1.jpg"},
        {"at flip 2 answer message ok", ActionKind::answer_message, true, 2, 0, 0, false, "ok"},
        {"at flip 2 console key 13", ActionKind::console_key, true, 2, 13, 0, false, ""},
        {"at flip 2 console key 0x41 a", ActionKind::console_key, true, 2, 65, 'a', true, ""},
        {"at flip 2 console key 49 5", ActionKind::console_key, true, 2, 49, '5', true, ""},
        {"at flip 2 console key 49 0x35", ActionKind::console_key, true, 2, 49, '5', true, ""},
        {"at flip 2 console line  hello # world ", ActionKind::console_line, true, 2, 0, 0, false, "hello # world"},
        {"at flip 4 gadget 3 state -1", ActionKind::gadget_state, true, 4, 3, -1, false, ""},
        {"at flip 4 shortcut 7", ActionKind::shortcut, true, 4, 7, 0, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const Script script = parsed(c.line);
        // Must stop the test here: the next line takes the first action, which does not exist if
        // the line gave none.
        ASSERT_EQ(script.actions.size(), 1u);
        const ScriptAction& action = script.actions[0];
        EXPECT_EQ(action.line, 1);
        EXPECT_EQ(action.kind, c.kind);
        EXPECT_EQ(action.at_flip, c.at_flip);
        EXPECT_EQ(action.when, c.when);
        EXPECT_EQ(action.first, c.first);
        EXPECT_EQ(action.second, c.second);
        EXPECT_EQ(action.has_second, c.has_second);
        EXPECT_EQ(action.text, c.text);
    }
}

TEST(HeadlessScript, MessagesShowControlBytesAndCutLongWordsShort) {
    Script script;
    std::string error;
    // The length 21 counts the 18 characters before the zero byte, the zero itself and the two
    // letters after it. Without it the string would stop at the zero and leave "at ms 5 key down
    // 3", a line that reads well.
    EXPECT_FALSE(parse_script(std::string("at ms 5 key down 3\0zz", 21), script, error));
    EXPECT_EQ(error, "line 1: '3\\x00zz' is not a number (a scan code)");
    // Ten million digits. The message repeats only the first 200 and states the full length, so
    // one broken line cannot flood the error output.
    const std::string long_number(10'000'000, '9');
    EXPECT_FALSE(parse_script("at ms " + long_number + " close", script, error));
    EXPECT_EQ(error, "line 1: '" + long_number.substr(0, 200) +
                         "' (10000000 characters, cut short) is not a number (a time in ms)");
}

TEST(HeadlessScript, SkipsCommentsAndBlankLinesButCountsThem) {
    const Script script = parsed("# a run\n\nat flip 1 key tap 1\n   # indented\r\nat ms 3 close\n\n");
    ASSERT_EQ(script.actions.size(), 2u);
    EXPECT_EQ(script.actions[0].line, 3);
    EXPECT_EQ(script.actions[1].line, 5);
}

TEST(HeadlessScript, NamesTheLineThatCannotBeRead) {
    const std::pair<const char*, const char*> cases[] = {
        {"jump", "line 1: a line must start with 'at flip N', 'at ms T', 'at event N' or 'at read N'"},
        {"at sec 3 close", "line 1: a line must start with 'at flip N', 'at ms T', 'at event N' or 'at read N'"},
        {"at event 0 close", "line 1: '0' is out of range for an event call's number (1..1000000000000000)"},
        {"# fine\nat flip 1 key tap 57\nat flip 2 jump 3", "line 3: unknown action 'jump'"},
        {"at flip 1", "line 1: the line has a time but no action"},
        {"at flip 1 # no action", "line 1: the line has a time but no action"},
        {"at flip -1 close", "line 1: '-1' is out of range for a flip number (0..1000000000000000)"},
        {"at ms x close", "line 1: 'x' is not a number (a time in ms)"},
        {"at ms 5 key press 3", "line 1: 'key' must be followed by 'down', 'up' or 'tap'"},
        {"at ms 5 key down 256", "line 1: '256' is out of range for a scan code (0..255)"},
        {"at ms 5 key down", "line 1: missing a scan code"},
        {"at ms 5 key down 3 4", "line 1: unexpected '4' after the action"},
        {"at ms 5 mouse move 3", "line 1: missing Y"},
        {"at ms 5 mouse jump 3", "line 1: 'mouse' must be followed by 'move', 'down' or 'up'"},
        {"at ms 5 mouse down 4", "line 1: '4' is out of range for a mouse button (1..3)"},
        {"at ms 5 close now", "line 1: unexpected 'now' after the action"},
        {"at ms 5 resize 0 10", "line 1: '0' is out of range for a width (1..65535)"},
        {"at ms 5 answer colour 0x1000000", "line 1: '0x1000000' is not a colour 0xBBGGRR or 'cancel'"},
        {"at ms 5 answer colour red", "line 1: 'red' is not a colour 0xBBGGRR or 'cancel'"},
        {"at ms 5 answer colour", "line 1: 'answer colour' needs 0xBBGGRR or 'cancel'"},
        {"at ms 5 answer file", "line 1: 'answer file' needs a path or 'cancel'"},
        {"at ms 5 answer font x", "line 1: 'answer' must be followed by 'colour', 'file' or 'message'"},
        {"at ms 5 answer message", "line 1: 'answer message' must be followed by 'ok'"},
        {"at ms 5 answer message cancel", "line 1: 'answer message' must be followed by 'ok'"},
        {"at ms 5 console key 13 ab", "line 1: 'ab' is not a character (one character or a code 0..255)"},
        {"at ms 5 console beep", "line 1: 'console' must be followed by 'key' or 'line'"},
        {"at ms 5 gadget 1 value 3", "line 1: 'gadget N' must be followed by 'state V'"},
        {"at ms 5 shortcut", "line 1: missing a shortcut ID"},
    };
    for (const auto& [text, expected] : cases) {
        Script script;
        std::string error;
        EXPECT_FALSE(parse_script(text, script, error)) << text;
        EXPECT_EQ(error, expected) << text;
    }
}

// ---- capture lists ----

TEST(HeadlessSettings, ReadsCaptureLists) {
    struct Case {
        const char* text;
        std::vector<std::int64_t> in, out;
    };
    // Each list is probed with flips that belong to it and flips just outside, so a range that is
    // off by one at either end fails. An empty list holds no flip; "all" holds every flip tried
    // from 1, but not 0. Both ends of a range belong to it, and 0x10 is flip 16.
    const Case cases[] = {
        {"", {}, {1, 2}},
        {"all", {1, 2, 1000000}, {0}},
        {"1,2,100", {1, 2, 100}, {0, 3, 99, 101}},
        {"5-9", {5, 7, 9}, {4, 10}},
        {" 3 , 7-8 ", {3, 7, 8}, {4, 6, 9}},
        {"7-7,0x10", {7, 16}, {6, 8, 15}},
    };
    for (const Case& c : cases) {
        FlipList list;
        std::string error;
        ASSERT_TRUE(parse_flip_list(c.text, list, error)) << c.text << ": " << error;
        for (std::int64_t flip : c.in) EXPECT_TRUE(list.contains(flip)) << "'" << c.text << "' " << flip;
        for (std::int64_t flip : c.out) EXPECT_FALSE(list.contains(flip)) << "'" << c.text << "' " << flip;
    }
    // Flips in a list count from 1, so 0 is refused. A range may not fall, no entry may be empty,
    // not even after a last comma, and "all" must stand alone.
    for (const char* bad : {"0", "9-5", "1,,2", "-3", "x", "1-", "all,2", "3-x", "2,"}) {
        FlipList list;
        std::string error;
        EXPECT_FALSE(parse_flip_list(bad, list, error)) << bad;
        EXPECT_NE(error.find("is not a flip number"), std::string::npos) << bad << ": " << error;
    }
}

// ---- settings from the environment ----

Environment environment_of(const std::map<std::string, std::string>& variables) {
    return [&variables](const char* name) -> const char* {
        const auto found = variables.find(name);
        return found == variables.end() ? nullptr : found->second.c_str();
    };
}

TEST(HeadlessSettings, DefaultsWhenNothingIsSet) {
    const std::map<std::string, std::string> variables = {{"TINYDESK_FLIPS", ""}};  // empty counts as unset
    HeadlessSettings settings;
    std::string error;
    ASSERT_TRUE(read_headless_settings(environment_of(variables), settings, error)) << error;
    EXPECT_EQ(settings.clock_ms, 0);
    EXPECT_FALSE(settings.flip_limit);
    EXPECT_FALSE(settings.ms_limit);
    EXPECT_TRUE(settings.capture_dir.empty());
    // No flip is captured unless listed. A capture folder given without a list therefore gets no
    // flip pictures, only the one written at the end of the run.
    EXPECT_FALSE(settings.capture_flips.contains(1));
    EXPECT_EQ(settings.desktop.width, 1024);
    EXPECT_EQ(settings.desktop.height, 768);
    EXPECT_EQ(settings.desktop.depth, 32);
    EXPECT_EQ(settings.desktop.refresh_rate, 60);
    EXPECT_EQ(settings.seed, 1u);
    EXPECT_TRUE(settings.failing.empty());
    EXPECT_TRUE(settings.script.actions.empty());
}

TEST(HeadlessSettings, ReadsGoodValues) {
    TempFolder folder;
    write_file(folder / "script.txt", "at flip 1 key tap 57\nat ms 20 close\n");
    // Paths are only taken over as text at this stage, apart from the script, which is read and
    // parsed at once. That is why only script.txt is written for this test. 0x10 shows that limits
    // accept hex, and the blank after a comma in the list of failing facilities is dropped.
    const std::map<std::string, std::string> variables = {
        {"TINYDESK_CLOCK", "1500"},
        {"TINYDESK_FLIPS", "3"},
        {"TINYDESK_MS", "0x10"},
        {"TINYDESK_CAPTURE", "/somewhere"},
        {"TINYDESK_CAPTURE_FLIPS", "1,5-6"},
        {"TINYDESK_LOG", "run.jsonl"},
        {"TINYDESK_SCRIPT", (folder / "script.txt").string()},
        {"TINYDESK_DESKTOP", "640x480x16"},
        {"TINYDESK_DESKTOP_IMAGE", "desk.png"},
        {"TINYDESK_SEED", "4294967295"},
        {"TINYDESK_FAIL", "window, keyboard,sprite3d"},
    };
    HeadlessSettings settings;
    std::string error;
    ASSERT_TRUE(read_headless_settings(environment_of(variables), settings, error)) << error;
    EXPECT_EQ(settings.clock_ms, 1500);
    EXPECT_EQ(settings.flip_limit, 3);
    EXPECT_EQ(settings.ms_limit, 16);
    EXPECT_EQ(settings.capture_dir, "/somewhere");
    EXPECT_TRUE(settings.capture_flips.contains(6));
    EXPECT_FALSE(settings.capture_flips.contains(2));
    EXPECT_EQ(settings.log_path, "run.jsonl");
    EXPECT_EQ(settings.script.actions.size(), 2u);
    EXPECT_EQ(settings.desktop.width, 640);
    EXPECT_EQ(settings.desktop.height, 480);
    EXPECT_EQ(settings.desktop.depth, 16);
    EXPECT_EQ(settings.desktop_image, "desk.png");
    EXPECT_EQ(settings.seed, 4294967295u);
    EXPECT_EQ(settings.failing, (std::vector<std::string>{"window", "keyboard", "sprite3d"}));
}

TEST(HeadlessSettings, NamesTheBadVariable) {
    TempFolder folder;
    write_file(folder / "bad.txt", "# first\nat flip 1 jump\n");
    const std::pair<const char*, std::string> cases[] = {
        {"TINYDESK_CLOCK", "-1"},
        {"TINYDESK_CLOCK", "1.5"},
        {"TINYDESK_FLIPS", "0"},
        {"TINYDESK_FLIPS", "three"},
        {"TINYDESK_MS", "-3"},
        {"TINYDESK_CAPTURE_FLIPS", "2-1"},
        {"TINYDESK_DESKTOP", "1024x768"},
        {"TINYDESK_DESKTOP", "1024x768x12"},
        {"TINYDESK_DESKTOP", "0x768x32"},
        {"TINYDESK_DESKTOP", "axbxc"},
        {"TINYDESK_SEED", "4294967296"},
        {"TINYDESK_SEED", "-1"},
        {"TINYDESK_FAIL", "window,,mouse"},
        {"TINYDESK_FAIL", "Window"},
        {"TINYDESK_SCRIPT", (folder / "missing.txt").string()},
        // Numbers of 2^64 and above are refused, never wrapped round to small ones.
        {"TINYDESK_FLIPS", "18446744073709551617"},
        {"TINYDESK_CLOCK", "18446744073709551616"},
        {"TINYDESK_MS", "0x10000000000000001"},
        {"TINYDESK_SEED", "18446744073709551617"},
        {"TINYDESK_DESKTOP", "18446744073709552640x768x32"},
        // A script must be a plain file of at most 1 MiB.
        {"TINYDESK_SCRIPT", folder.path().string()},
        {"TINYDESK_SCRIPT", "/dev/zero"},
        {"TINYDESK_SCRIPT", (folder / "huge.txt").string()},
    };
    // The table above needs only the path, so the file may be written after it, as long as that
    // happens before the loop. It holds nothing but newlines, which would be a valid empty script:
    // its size, one byte over the limit, is the only ground for refusal.
    write_file(folder / "huge.txt", std::string(largest_script_bytes + 1, '\n'));
    for (const auto& [name, value] : cases) {
        // Each bad value is tried alone in a fresh map, so the variable named in the message must
        // be the one at fault. The large numbers are chosen so that wrapping would give a good
        // value: 18446744073709552640 is 2^64 + 1024, which would turn into an ordinary width of
        // 1024.
        const std::map<std::string, std::string> variables = {{name, value}};
        HeadlessSettings settings;
        std::string error;
        EXPECT_FALSE(read_headless_settings(environment_of(variables), settings, error)) << name << "=" << value;
        // Searching backwards from position 0 can match only at the very start, so this checks
        // that the message begins with the variable's name and a colon.
        EXPECT_EQ(error.rfind(std::string(name) + ": ", 0), 0u) << error;
    }
    // Checked apart from the table because an error inside a script has another form: the line
    // number comes between the variable's name and the colon.
    const std::map<std::string, std::string> script = {{"TINYDESK_SCRIPT", (folder / "bad.txt").string()}};
    HeadlessSettings settings;
    std::string error;
    EXPECT_FALSE(read_headless_settings(environment_of(script), settings, error));
    EXPECT_EQ(error, "TINYDESK_SCRIPT line 2: unknown action 'jump'");

    // Which limit was hit, and what the file is.
    const std::pair<std::string, std::string> said[] = {
        {folder.path().string(), "it is a folder, not a file"},
        {"/dev/zero", "it is not a regular file"},
        {(folder / "huge.txt").string(), "is larger than the limit of 1048576 bytes"},
    };
    for (const auto& [path, words] : said) {
        HeadlessSettings read;
        EXPECT_FALSE(read_headless_settings(environment_of({{"TINYDESK_SCRIPT", path}}), read, error));
        EXPECT_NE(error.find(words), std::string::npos) << error;
    }
    // Exactly the limit is still accepted; together with huge.txt, one byte longer, this fixes the
    // boundary from both sides.
    write_file(folder / "just-right.txt", std::string(largest_script_bytes, '\n'));
    EXPECT_TRUE(read_headless_settings(environment_of({{"TINYDESK_SCRIPT", (folder / "just-right.txt").string()}}),
                                       settings, error))
        << error;
}

// ---- the order actions come due ----

TEST(HeadlessTimeline, HandsOutTimedActionsByTimeAndFlipsByNumber) {
    const Script script = parsed(
        "at ms 300 shortcut 1\n"
        "at flip 2 shortcut 2\n"
        "at ms 100 shortcut 3\n"
        "at ms 100 shortcut 4\n"
        "at flip 0 shortcut 5\n"
        "at flip 2 shortcut 6\n"
        "at ms 0 shortcut 7\n");
    // Timed actions and flip actions are asked for separately. take_due hands out one action per
    // call, the earliest first and equal times in file order, and null when nothing is due;
    // take_flip hands out all the actions of one flip together. Either way an action is given
    // once. take_due takes ticks, while next_ms answers in milliseconds.
    ScriptTimeline timeline(script);
    // Zero can stand for "no action" because script lines are numbered from 1.
    auto line_of = [](const ScriptAction* action) { return action == nullptr ? 0 : action->line; };
    auto lines_of = [](const std::vector<const ScriptAction*>& actions) {
        std::vector<int> lines;
        for (const ScriptAction* action : actions) lines.push_back(action->line);
        return lines;
    };
    EXPECT_EQ(lines_of(timeline.take_flip(0)), std::vector<int>{5});
    EXPECT_EQ(timeline.next_ms(), 0);
    EXPECT_EQ(line_of(timeline.take_due(0)), 7);
    EXPECT_EQ(line_of(timeline.take_due(0)), 0);
    EXPECT_EQ(timeline.next_ms(), 100);
    EXPECT_EQ(line_of(timeline.take_due(ms(100) - 1)), 0);
    EXPECT_EQ(line_of(timeline.take_due(ms(100))), 3);
    EXPECT_EQ(line_of(timeline.take_due(ms(100))), 4);
    // Asked long after its time, an action is still handed out: a clock that jumps ahead loses
    // nothing.
    EXPECT_EQ(line_of(timeline.take_due(ms(1000000))), 1);
    EXPECT_EQ(line_of(timeline.take_due(ms(1000000))), 0);
    EXPECT_FALSE(timeline.next_ms());
    EXPECT_TRUE(timeline.take_flip(1).empty());
    EXPECT_EQ(lines_of(timeline.take_flip(2)), (std::vector<int>{2, 6}));
    EXPECT_TRUE(timeline.take_flip(2).empty());
}

// ---- the backend: clock, waits, flips ----

TEST(HeadlessBackend, StartsAtTheClockWithTheActionsDueThenAppliedAtTheFirstLookAtInput) {
    HeadlessSettings settings = settings_with(
        "at ms 1000 shortcut 1\n"
        "at flip 0 shortcut 2\n"
        "at ms 999 shortcut 3\n"
        "at ms 1001 shortcut 4\n");
    settings.clock_ms = 1000;
    Applied applied;
    auto backend = make_headless_backend(std::move(settings), applied.observer());
    EXPECT_EQ(backend->now(), ms(1000));
    EXPECT_TRUE(applied.lines.empty());  // no window is open yet for them to act on
    backend->pump();
    EXPECT_EQ(applied.lines, (Lines{{1, ms(1000)}, {2, ms(1000)}, {3, ms(1000)}}));
}

TEST(HeadlessBackend, EventCallActionsComeBeforeTheirCallLooksForEvents) {
    Applied applied;
    auto backend = make_headless_backend(settings_with(
                                             "at event 3 shortcut 1\n"
                                             "at event 1 shortcut 2\n"
                                             "at event 3 shortcut 3\n"),
                                         applied.observer());
    backend->event_call();
    EXPECT_EQ(applied.lines, (Lines{{2, 0}}));
    backend->event_call();
    EXPECT_EQ(applied.lines.size(), 1u);
    backend->event_call();
    EXPECT_EQ(applied.lines, (Lines{{2, 0}, {1, 0}, {3, 0}}));
}

TEST(HeadlessBackend, SleepsApplyTimedActionsAsTheClockPassesThem) {
    Applied applied;
    auto backend = make_headless_backend(settings_with(
                                             "at ms 300 shortcut 1\n"
                                             "at ms 100 shortcut 2\n"
                                             "at ms 100 shortcut 3\n"
                                             "at ms 250 shortcut 4\n"
                                             "at ms 900 shortcut 5\n"),
                                         applied.observer());
    backend->sleep_until(ms(100) - 1);
    EXPECT_TRUE(applied.lines.empty());
    backend->sleep_until(ms(300));
    // One sleep passes four actions. The clock stops at each one's own time, so the observer sees
    // 100, 100, 250 and 300 ms and not the time of waking for all. An action due exactly at the
    // end of the sleep belongs to it.
    EXPECT_EQ(applied.lines, (Lines{{2, ms(100)}, {3, ms(100)}, {4, ms(250)}, {1, ms(300)}}));
    EXPECT_EQ(backend->now(), ms(300));
    backend->sleep_until(ms(200));  // never backwards
    EXPECT_EQ(backend->now(), ms(300));
    backend->sleep_until(ms(300) + 7);
    EXPECT_EQ(backend->now(), ms(300) + 7);
    backend->pump();
    // The clock is just past 300 ms, so the action for 900 ms must still be waiting.
    EXPECT_EQ(applied.lines.size(), 4u);
}

TEST(HeadlessBackend, WaitsEndAtTheNextTimedActionOrTheDeadline) {
    Applied applied;
    auto backend = make_headless_backend(settings_with("at ms 500 shortcut 1\nat ms 800 shortcut 2\n"),
                                         applied.observer());
    backend->wait_for_input(ms(200));
    EXPECT_EQ(backend->now(), ms(200));
    // With no deadline the wait lasts until the next timed action, here at 500 ms. This works only
    // while one is left: with none, the same call ends the run as an endless wait, which is why
    // the waits below have deadlines.
    backend->wait_for_input(no_deadline);
    EXPECT_EQ(backend->now(), ms(500));
    EXPECT_EQ(applied.lines, (Lines{{1, ms(500)}}));
    // The action at 800 ms comes first, so the wait returns there and does not go on to its
    // deadline of 10000 ms.
    backend->wait_for_input(ms(10000));
    EXPECT_EQ(backend->now(), ms(800));
    backend->wait_for_input(ms(100));  // a deadline already past
    EXPECT_EQ(backend->now(), ms(800));
}

TEST(HeadlessBackend, FlipsApplyTheirActionsAndCaptureTheListedOnes) {
    TempFolder folder;
    HeadlessSettings settings = settings_with("at flip 2 shortcut 1\nat flip 3 shortcut 2\nat flip 2 shortcut 3\n");
    settings.capture_dir = (folder / "captures").string();  // made when missing
    std::string error;
    ASSERT_TRUE(parse_flip_list("2-3", settings.capture_flips, error));
    Applied applied;
    auto backend = make_headless_backend(std::move(settings), applied.observer());
    const PixelBuffer picture = picture_of(5, 3, 4);
    const PixelBuffer rgb_picture = picture_of(2, 4, 3);
    backend->flipped(picture);
    EXPECT_TRUE(applied.lines.empty());
    backend->flipped(picture);
    EXPECT_EQ(applied.lines, (Lines{{1, 0}, {3, 0}}));
    // Here the size and the pixel format change between two flips. Each capture must take both
    // from the picture it is handed, not from the flip before.
    backend->flipped(rgb_picture);
    backend->flipped(picture);
    EXPECT_EQ(applied.lines.size(), 3u);

    // Flips 1 and 4 lie just outside the list 2-3. File names carry the flip's number padded to
    // six digits, so they sort in the order of the run.
    EXPECT_FALSE(fs::exists(folder / "captures/flip-000001.png"));
    EXPECT_FALSE(fs::exists(folder / "captures/flip-000004.png"));
    const tinydesk_test::Picture second = tinydesk_test::read_png(folder / "captures/flip-000002.png");
    ASSERT_EQ(second.width, 5);
    ASSERT_EQ(second.height, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(second.at(x, y), colour_at(picture, x, y)) << x << "," << y;
    const tinydesk_test::Picture third = tinydesk_test::read_png(folder / "captures/flip-000003.png");
    ASSERT_EQ(third.width, 2);
    ASSERT_EQ(third.height, 4);
    EXPECT_EQ(third.at(1, 3), colour_at(rgb_picture, 1, 3));
}

TEST(HeadlessBackend, EndingWritesTheLastPictureWhenCapturing) {
    TempFolder folder;
    HeadlessSettings settings;
    settings.capture_dir = folder.path().string();
    auto backend = make_headless_backend(std::move(settings));
    // Without a picture, as when nothing was ever shown, no file is made. With one, final.png is
    // written although no flips are listed for capture: the folder alone is enough.
    backend->ending(nullptr);
    EXPECT_FALSE(fs::exists(folder / "final.png"));
    const PixelBuffer picture = picture_of(3, 2, 4);
    backend->ending(&picture);
    EXPECT_EQ(tinydesk_test::read_png(folder / "final.png").at(2, 1), colour_at(picture, 2, 1));
}

// ---- the desktop ----

TEST(HeadlessBackend, DesktopShowsTheTestPattern) {
    HeadlessSettings settings;
    settings.desktop = DesktopInfo{600, 520, 24, 60};
    auto backend = make_headless_backend(std::move(settings));
    EXPECT_EQ(backend->desktop().width, 600);
    EXPECT_EQ(backend->desktop().depth, 24);
    PixelBuffer desktop;
    ASSERT_TRUE(backend->snapshot_desktop(desktop));
    ASSERT_EQ(desktop.width, 600);
    ASSERT_EQ(desktop.height, 520);
    // The snapshot has four bytes per pixel even though this desktop reports a depth of 24, so the
    // reported depth must not be used to step through it.
    ASSERT_EQ(desktop.bytes_per_pixel, 4);
    // {x, y, red, green, blue}
    const int cases[][5] = {{0, 0, 0, 0, 0}, {300, 10, 44, 10, 16}, {10, 300, 10, 44, 64}, {599, 519, 87, 7, 160}};
    // The expected numbers fit red = x mod 256, green = y mod 256, and blue rising by 16 for every
    // 256 columns and by 64 for every 256 rows. At (599, 519) that gives 599 - 512 = 87, 519 - 512
    // = 7 and 2 * 16 + 2 * 64 = 160. The desktop is larger than 512 both ways so that each step of
    // blue is reached.
    for (const auto& c : cases) {
        const std::uint8_t* pixel = desktop.at(c[0], c[1]);
        EXPECT_EQ(pixel[2], c[2]) << c[0] << "," << c[1];
        EXPECT_EQ(pixel[1], c[3]) << c[0] << "," << c[1];
        EXPECT_EQ(pixel[0], c[4]) << c[0] << "," << c[1];
    }
}

TEST(HeadlessBackend, DesktopShowsTheGivenPictureOnBlack) {
    TempFolder folder;
    // One pixel smaller than the desktop each way, so an edge column and an edge row stay
    // uncovered. The odd pixel at the picture's far corner shows that it is neither shifted,
    // turned nor stretched.
    tinydesk_test::Picture image = tinydesk_test::make_picture(3, 2, 0x336699);
    image.set(2, 1, 0x0000FF);
    ASSERT_TRUE(tinydesk_test::write_png(folder / "desk.png", image));
    HeadlessSettings settings;
    settings.desktop = DesktopInfo{4, 3, 32, 60};
    settings.desktop_image = (folder / "desk.png").string();
    auto backend = make_headless_backend(std::move(settings));
    PixelBuffer desktop;
    ASSERT_TRUE(backend->snapshot_desktop(desktop));
    ASSERT_EQ(desktop.width, 4);
    ASSERT_EQ(desktop.height, 3);
    EXPECT_EQ(colour_at(desktop, 0, 0), 0x336699);
    EXPECT_EQ(colour_at(desktop, 2, 1), 0x0000FF);
    EXPECT_EQ(colour_at(desktop, 3, 0), 0);  // beyond the picture
    EXPECT_EQ(colour_at(desktop, 0, 2), 0);
}

// ---- windows ----

TEST(HeadlessBackend, PlacesWindowsOnTheDesktop) {
    struct Case {
        WindowFlags flags;
        int width, height;     // asked for
        int x, y;              // given by the program
        int out_width, out_height, out_x, out_y;
    };
    // With the lowest flag bit set the given position is ignored and the window is centred,
    // rounding down: (800 - 301) / 2 is 249. The oversized windows, whose top bit is set, are cut
    // to the desktop first, so the one 1000 wide becomes 800 and lands at x 0. Without the lowest
    // bit a position is kept, even if the window then reaches beyond the edge, as the 800 x 600
    // one at 5, 6 does.
    const Case cases[] = {
        {0x00C80000, 300, 200, 17, 23, 300, 200, 17, 23},
        {0x00C80001, 300, 200, 17, 23, 300, 200, 250, 200},
        {0x00C80001, 301, 201, 0, 0, 301, 201, 249, 199},
        {0x80C80001, 1000, 300, 0, 0, 800, 300, 0, 150},
        {0x80C80000, 900, 700, 5, 6, 800, 600, 5, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.flags << std::dec << " " << c.width << "x" << c.height);
        HeadlessSettings settings;
        settings.desktop = DesktopInfo{800, 600, 32, 60};
        auto backend = make_headless_backend(std::move(settings));
        WindowRecord window;
        window.flags = c.flags;
        window.width = c.width;
        window.height = c.height;
        window.x = c.x;
        window.y = c.y;
        // The record is both request and answer: the backend writes the final size and position
        // back into it, so callers must read them again after opening.
        ASSERT_TRUE(backend->open_window(window));
        EXPECT_EQ(window.width, c.out_width);
        EXPECT_EQ(window.height, c.out_height);
        EXPECT_EQ(window.x, c.out_x);
        EXPECT_EQ(window.y, c.out_y);
        backend->close_window(window);
    }
}

TEST(HeadlessBackend, LogsWindowAndScreenOpenings) {
    TempFolder folder;
    HeadlessSettings settings;
    settings.log_path = (folder / "log.jsonl").string();
    auto backend = make_headless_backend(std::move(settings));
    WindowRecord window;
    window.number = 3;
    window.width = 320;
    window.height = 240;
    // The quotes in the title must be escaped in the log and come back unchanged when the line is
    // parsed.
    window.title = "Pulse \"grid\"";
    window.flags = 0x80C80001;
    ASSERT_TRUE(backend->open_window(window));
    ASSERT_TRUE(backend->open_full_screen(640, 480, "Full"));
    backend->close_full_screen();
    backend->close_window(window);
    // Closed before the file is read, so that the test does not depend on when the journal passes
    // its lines on to the file.
    journal_close();

    std::istringstream lines(read_file(folder / "log.jsonl"));
    std::vector<tinydesk_test::LogEntry> entries;
    for (std::string line; std::getline(lines, line);) {
        tinydesk_test::LogEntry entry;
        std::string error;
        ASSERT_TRUE(tinydesk_test::parse_log_line(line, entry, error)) << error << ": " << line;
        entries.push_back(entry);
    }
    // Two openings, two lines: closing the window and the full screen adds none. The flags are
    // logged as hex text, not as a number.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].event, "window_open");
    EXPECT_EQ(entries[0].number("number"), 3);
    EXPECT_EQ(entries[0].number("width"), 320);
    EXPECT_EQ(entries[0].number("height"), 240);
    EXPECT_EQ(entries[0].text("title"), "Pulse \"grid\"");
    EXPECT_EQ(entries[0].text("flags"), "0x80C80001");
    EXPECT_EQ(entries[1].event, "screen_open");
    EXPECT_EQ(entries[1].number("width"), 640);
    EXPECT_EQ(entries[1].number("height"), 480);
    EXPECT_FALSE(entries[1].flag("windowed"));
}

TEST(HeadlessBackend, FacilitiesNamedToFailDoNotStart) {
    HeadlessSettings settings;
    settings.failing = {"window", "keyboard"};
    auto backend = make_headless_backend(std::move(settings));
    EXPECT_FALSE(backend->may_start("window"));
    EXPECT_FALSE(backend->may_start("keyboard"));
    EXPECT_TRUE(backend->may_start("mouse"));
    EXPECT_TRUE(backend->may_start("screen"));
    WindowRecord window;
    window.width = window.height = 10;
    // A facility on the list fails where it is really used, not only when may_start is asked. The
    // full screen counts as another facility, so it still opens while windows are refused.
    EXPECT_FALSE(backend->open_window(window));
    EXPECT_TRUE(backend->open_full_screen(640, 480, "screen"));
}

TEST(HeadlessBackend, QueuesAnswersInFileOrderWhateverTheirTime) {
    // Answers are queued as soon as the backend is made; nothing here pumps or moves the clock.
    // Each kind has its own queue in file order, so the file answer for 900 ms comes before the
    // one for 0 ms. A "cancel" is handed out as that text, while an empty queue gives no value.
    // The queues are reached without the backend object, so the test takes every answer it put in.
    auto backend = make_headless_backend(settings_with(
        "at ms 900 answer file /pictures/a.jpg\n"
        "at flip 5 answer colour 0xFF\n"
        "at ms 0 answer file cancel\n"
        "at ms 10 answer colour cancel\n"));
    EXPECT_EQ(take_queued_answer("file"), "/pictures/a.jpg");
    EXPECT_EQ(take_queued_answer("colour"), "0xFF");
    EXPECT_EQ(take_queued_answer("file"), "cancel");
    EXPECT_EQ(take_queued_answer("file"), std::nullopt);
    EXPECT_EQ(take_queued_answer("colour"), "cancel");
    EXPECT_EQ(take_queued_answer("colour"), std::nullopt);
}

// ---- PNG files ----

TEST(HeadlessPng, WritesBothPixelFormatsAsRgb) {
    TempFolder folder;
    for (int bytes : {3, 4}) {
        const PixelBuffer picture = picture_of(7, 5, bytes);
        const fs::path path = folder / ("picture" + std::to_string(bytes) + ".png");
        ASSERT_TRUE(write_png(path.string(), picture, 9));
        const tinydesk_test::Picture back = tinydesk_test::read_png(path);
        ASSERT_EQ(back.width, 7);
        ASSERT_EQ(back.height, 5);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x) EXPECT_EQ(back.at(x, y), colour_at(picture, x, y)) << bytes << ": " << x << "," << y;

        PixelBuffer read;
        std::string error;
        ASSERT_TRUE(read_png(path.string(), read, error)) << error;
        // Reading gives four bytes per pixel whichever format was written, with the fourth byte 0.
        // Code that reads a picture back cannot tell from it which format it had.
        EXPECT_EQ(read.bytes_per_pixel, 4);
        EXPECT_EQ(colour_at(read, 6, 4), colour_at(picture, 6, 4));
        EXPECT_EQ(read.at(6, 4)[3], 0);
    }
    // A picture without pixels is refused before a file appears, and a missing folder is reported
    // as a failure, not created.
    PixelBuffer nothing;
    EXPECT_FALSE(write_png((folder / "empty.png").string(), nothing, 1));
    EXPECT_FALSE(fs::exists(folder / "empty.png"));
    EXPECT_FALSE(write_png((folder / "no/such/folder.png").string(), picture_of(2, 2, 4), 1));
}

// ---- how runs end (each in a child process) ----

// Leaves the child with only these TINYDESK_ variables.
void use_only(const std::vector<std::pair<std::string, std::string>>& variables) {
    // The names are gathered first and removed afterwards, because unsetenv changes the very list
    // that environ walks and entries could be skipped. Call this only inside the child's block of
    // an EXPECT_EXIT: there it leaves the environment of the test program itself alone.
    std::vector<std::string> names;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        if (std::strncmp(*variable, "TINYDESK_", 9) == 0)
            names.emplace_back(*variable, std::strchr(*variable, '=') - *variable);
    }
    for (const std::string& name : names) unsetenv(name.c_str());
    for (const auto& [name, value] : variables) setenv(name.c_str(), value.c_str(), 1);
}

// The entry that tells how a run ended is the last line of its log. A missing or empty log leaves
// the line empty and fails the parse, with the path in the message.
tinydesk_test::LogEntry last_log_entry(const fs::path& path) {
    std::istringstream lines(read_file(path));
    std::string last;
    for (std::string line; std::getline(lines, line);) last = line;
    tinydesk_test::LogEntry entry;
    std::string error;
    EXPECT_TRUE(tinydesk_test::parse_log_line(last, entry, error)) << path << ": " << error << ": " << last;
    return entry;
}

TEST(HeadlessEndingDeathTest, LimitsAndEndlessWaitsEndTheRunAndSaySo) {
    struct Case {
        const char* reason;
        std::vector<std::pair<std::string, std::string>> variables;
        std::function<void()> steps;
    };
    const PixelBuffer picture = picture_of(4, 4, 4);
    // Each case must end by itself, inside its last call. A limit is reached by flips but passed
    // by time: the second of two flips ends the run, while sleeping to exactly 1000 ms does not
    // and one tick more does. In the last case the clock starts at 40 and the wait runs to 60:
    // only 20 ms pass, yet the limit of 50 ends it, so the limit is a reading of the clock and not
    // a length of time.
    const Case cases[] = {
        {"flip limit", {{"TINYDESK_FLIPS", "2"}},
         [&] {
             backend().flipped(picture);
             backend().flipped(picture);
         }},
        {"time limit", {{"TINYDESK_MS", "1000"}},
         [] {
             backend().sleep_until(ms(1000));
             backend().sleep_until(ms(1000) + 1);
         }},
        {"endless wait", {}, [] { backend().wait_for_input(no_deadline); }},
        // Ctrl+C and SIGTERM end the run through the end routine at its next call of the runtime.
        {"signal", {}, [] {
             std::raise(SIGINT);
             backend().now();
         }},
        {"signal", {{"TINYDESK_MS", "100000"}}, [] {
             std::raise(SIGTERM);
             backend().sleep_until(ms(50'000));
         }},
        {"time limit", {{"TINYDESK_MS", "50"}}, [] { backend().wait_for_input(no_deadline); }},
        {"time limit", {{"TINYDESK_MS", "50"}, {"TINYDESK_CLOCK", "40"}},
         [] { backend().wait_for_input(ms(60)); }},
    };
    // Every case gets its own folder, so the log read afterwards can only come from that run. The
    // exit code 5 at the end of the child's block marks a run that failed to end; it differs from
    // the codes the runtime uses in these tests: 0, 2 and 3.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        TempFolder folder;
        auto variables = c.variables;
        variables.emplace_back("TINYDESK_BACKEND", "headless");
        variables.emplace_back("TINYDESK_LOG", (folder / "log.jsonl").string());
        variables.emplace_back("TINYDESK_CAPTURE", (folder / "capture").string());
        EXPECT_EXIT(
            {
                use_only(variables);
                ProgramStart();
                c.steps();
                std::exit(5);
            },
            testing::ExitedWithCode(0), "");
        const tinydesk_test::LogEntry entry = last_log_entry(folder / "log.jsonl");
        EXPECT_EQ(entry.event, "exit");
        EXPECT_EQ(entry.text("reason"), c.reason);
    }
}

TEST(HeadlessEndingDeathTest, TheTimeLimitStopsTheClockAtTheLimit) {
    TempFolder folder;
    // The child process has its own memory, so an Applied filled there would stay empty here. What
    // it hears goes through a file that both can reach.
    const fs::path heard = folder / "applied.txt";
    EXPECT_EXIT(
        {
            HeadlessSettings settings = settings_with("at ms 1000 shortcut 1\nat ms 1001 shortcut 2\n");
            settings.ms_limit = 1000;
            auto ending = make_headless_backend(std::move(settings), [&](const ScriptAction& action, Ticks clock) {
                // The file is opened and closed for each line, so every line is already written
                // when the run ends abruptly, and appending keeps the earlier ones.
                std::ofstream(heard, std::ios::app) << action.line << " at " << clock << "\n";
            });
            ending->sleep_until(ms(1000));  // reaching the limit is not passing it
            std::ofstream(heard, std::ios::app) << "still running at " << ending->now() << "\n";
            ending->sleep_until(ms(5000));
            std::exit(5);
        },
        testing::ExitedWithCode(0), "");
    const std::string at_limit = std::to_string(ms(1000));
    EXPECT_EQ(read_file(heard), "1 at " + at_limit + "\nstill running at " + at_limit + "\n");
}

TEST(HeadlessEndingDeathTest, TheFlipThatReachesTheLimitIsCapturedAndItsActionsApplied) {
    TempFolder folder;
    const fs::path heard = folder / "applied.txt";
    EXPECT_EXIT(
        {
            HeadlessSettings settings = settings_with("at flip 2 shortcut 1\nat flip 3 shortcut 2\n");
            settings.flip_limit = 2;
            settings.capture_dir = folder.path().string();
            settings.capture_flips.all = true;
            auto ending = make_headless_backend(std::move(settings), [&](const ScriptAction& action, Ticks) {
                // Only the script line is noted: the expected "1\n" shows that the action of flip
                // 2 ran before the limit ended the run and that flip 3 never came, although the
                // loop would make five flips.
                std::ofstream(heard, std::ios::app) << action.line << "\n";
            });
            const PixelBuffer picture = picture_of(4, 4, 4);
            for (int flip = 0; flip < 5; ++flip) ending->flipped(picture);
            std::exit(5);
        },
        testing::ExitedWithCode(0), "");
    EXPECT_EQ(read_file(heard), "1\n");
    EXPECT_TRUE(fs::exists(folder / "flip-000002.png"));
    EXPECT_FALSE(fs::exists(folder / "flip-000003.png"));
}

TEST(HeadlessEndingDeathTest, AnOutputThatFailsDuringTheRunEndsItWithExitCode3) {
    // /dev/full can be opened but refuses every write. It is opened as the log only after
    // ProgramStart, because given as a setting it would stop the run earlier, with exit code 2.
    // The pattern is anchored at both ends, so nothing else may be printed.
    TempFolder folder;
    // The log: its write fails at the first line after the start.
    EXPECT_EXIT(
        {
            use_only({{"TINYDESK_BACKEND", "headless"}});
            ProgramStart();
            journal_open("/dev/full");
            journal("window_open", {{"number", 0}});
            std::exit(5);
        },
        testing::ExitedWithCode(3), "^tinydesk: TINYDESK_LOG: cannot write '/dev/full': No space left on device\n$");
    // A capture: its folder goes away during the run.
    const fs::path capture = folder / "capture";
    // The folder must exist at the start, so it is removed only after ProgramStart. The log lies
    // beside it and not in it, and so survives to record the reason and exit code 3.
    EXPECT_EXIT(
        {
            use_only({{"TINYDESK_BACKEND", "headless"},
                      {"TINYDESK_CAPTURE", capture.string()},
                      {"TINYDESK_CAPTURE_FLIPS", "all"},
                      {"TINYDESK_LOG", (folder / "log.jsonl").string()}});
            ProgramStart();
            fs::remove_all(capture);
            backend().flipped(picture_of(4, 4, 4));
            std::exit(5);
        },
        testing::ExitedWithCode(3), "^tinydesk: TINYDESK_CAPTURE: cannot write '.*flip-000001.png'\n$");
    const tinydesk_test::LogEntry entry = last_log_entry(folder / "log.jsonl");
    EXPECT_EQ(entry.text("reason"), "output failed");
    EXPECT_EQ(entry.number("code"), 3);
}

TEST(HeadlessEndingDeathTest, BadSettingsStopTheRunBeforeTheProgramStarts) {
    TempFolder folder;
    write_file(folder / "bad.txt", "at flip 1 key tap 57\n\nat ms 3 key down 999\n");
    write_file(folder / "not-a-folder", "");
    write_file(folder / "not-a-picture.png", "plain text");
    // The second part of each case is a regular expression searched for in the error output, so
    // brackets that are meant literally are escaped. Patterns ending in \n$ fix the whole message;
    // the others leave room for words that depend on the system.
    const std::pair<std::pair<const char*, std::string>, const char*> cases[] = {
        {{"TINYDESK_FLIPS", "zero"}, "^tinydesk: TINYDESK_FLIPS: 'zero' is not a whole number from 1\n$"},
        {{"TINYDESK_SCRIPT", (folder / "bad.txt").string()},
         "^tinydesk: TINYDESK_SCRIPT line 3: '999' is out of range for a scan code \\(0..255\\)\n$"},
        {{"TINYDESK_CAPTURE", (folder / "not-a-folder/sub").string()}, "^tinydesk: TINYDESK_CAPTURE: cannot create"},
        {{"TINYDESK_LOG", (folder / "no/such/log.jsonl").string()}, "^tinydesk: TINYDESK_LOG: cannot write"},
        {{"TINYDESK_DESKTOP_IMAGE", (folder / "not-a-picture.png").string()},
         "^tinydesk: TINYDESK_DESKTOP_IMAGE: cannot read"},
        {{"TINYDESK_DESKTOP_IMAGE", (folder / "missing.png").string()}, "^tinydesk: TINYDESK_DESKTOP_IMAGE: cannot read"},
        // Output that would be lost is refused before the program starts.
        {{"TINYDESK_LOG", "/dev/full"}, "^tinydesk: TINYDESK_LOG: cannot write '/dev/full': No space left on device\n$"},
        {{"TINYDESK_CAPTURE", "/proc"}, "^tinydesk: TINYDESK_CAPTURE: cannot write in '/proc'"},
        // A picture refused by its declared size, before anything is allocated for it.
        {{"TINYDESK_DESKTOP_IMAGE", (folder / "huge.png").string()},
         "^tinydesk: TINYDESK_DESKTOP_IMAGE: cannot read '.*huge.png': its declared size 30000 x 30000 is over the "
         "limit of 16384 pixels a side and 67108864 pixels in all\n$"},
        {{"TINYDESK_DESKTOP_IMAGE", folder.path().string()}, "it is a folder, not a file"},
    };
    // Written after the table, which holds only its path, but before the loop that starts the
    // runs. The file is tiny while its declared 900,000,000 pixels break both limits, so the
    // refusal has to come from the header.
    write_file(folder / "huge.png", huge_png_header());
    for (const auto& [variable, message] : cases) {
        // Exit code 2 is kept for settings refused at the start, apart from 3 for output that
        // fails later. ProgramStart must not return here: the code 5 after it would show that the
        // program was allowed to begin.
        EXPECT_EXIT(
            {
                use_only({{"TINYDESK_BACKEND", "headless"}, {variable.first, variable.second}});
                ProgramStart();
                std::exit(5);
            },
            testing::ExitedWithCode(2), message)
            << variable.first << "=" << variable.second;
    }
}

}  // namespace
}  // namespace tinydesk
