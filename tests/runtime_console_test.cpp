// The console and memory facilities on the headless backend: the cell grid
// and its cursor, printing without scrolling, read-backs by
// ReadConsoleOutputCharacterA inside and outside the grid, code page 437 and
// its UTF-8 capture, key events and lines from the script, `at read N`, the
// line read's wait, and memory blocks that refuse addresses outside them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "backend/backend.h"
#include "backend/console_device.h"
#include "headless_run.h"
#include "scratch.h"
#include "tinydesk/console.h"
#include "tinydesk/memory.h"
#include "tinydesk/program.h"
#include "tinydesk/win32.h"

// Declared by hand because POSIX leaves that to the program; fresh_backend walks it to find the
// variables to remove.
extern char** environ;

// The memory tests ask for a block larger than any machine has: under the
// address sanitizer that must answer "none" as the allocator does, not abort.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }
#endif

using tinydesk::DrawingVariant;
const tinydesk::ProgramDescription tinydesk::program_description{"runtime_console_test", "tests", DrawingVariant::none};

namespace tinydesk {
namespace {

namespace fs = std::filesystem;

using Variables = std::vector<std::pair<std::string, std::string>>;

// The test binary's own folder for scripts, logs and captures, the same in the
// death tests' children; removed when the tests are done.
const fs::path& folder() {
    static const fs::path path = tinydesk_test::scratch_folder("console");
    return path;
}
struct RemoveFolder : testing::Environment {
    void TearDown() override {
        // The overload with an error code keeps a failed removal from throwing out of the test
        // run.
        std::error_code ignored;
        fs::remove_all(folder(), ignored);
    }
};
// The variable exists for its initialiser, which registers the cleanup before the tests start. The
// framework takes ownership of the object, so it must not be deleted here.
[[maybe_unused]] testing::Environment* const remove_folder = testing::AddGlobalTestEnvironment(new RemoveFolder);

// Binary mode keeps the bytes as written. A file that can't be opened gives an empty string, so a
// missing log or capture shows up as a failed comparison in the test that wanted it.
std::string read_file(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// A new headless backend with this script and these variables, and nothing
// else of the environment.
void fresh_backend(const std::string& script, Variables variables = {}) {
    // The names are collected first and removed afterwards, since unsetenv rearranges the very
    // array this loop walks. Removing inside the loop could skip entries.
    std::vector<std::string> names;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        if (std::strncmp(*variable, "TINYDESK_", 9) == 0)
            names.emplace_back(*variable, std::strchr(*variable, '=') - *variable);
    }
    for (const std::string& name : names) unsetenv(name.c_str());
    std::ofstream(folder() / "script.txt", std::ios::binary) << script;
    // These two are appended after the caller's variables and setenv overwrites, so a caller can't
    // replace the backend or the script through the list.
    variables.emplace_back("TINYDESK_BACKEND", "headless");
    variables.emplace_back("TINYDESK_SCRIPT", (folder() / "script.txt").string());
    for (const auto& [name, value] : variables) setenv(name.c_str(), value.c_str(), 1);
    ProgramStart();
    // The restart comes after the environment and the script file are ready, so the new backend
    // starts from them and not from what an earlier test left.
    stop_backend();
    start_backend();
}

// A console opened on a fresh backend, in cursor-addressable mode.
void fresh_console(const std::string& script = "") {
    fresh_backend(script);
    // A failed ASSERT leaves this helper but not the test that called it, so the test would go on
    // with a console that isn't open.
    ASSERT_EQ(console_open(), 1);
    console_set_graphical(1);
}

std::string row_text(int row) {
    std::string text;
    const ConsoleGrid& grid = backend().console().grid();
    // The cells hold code page 437 bytes, and they are compared as such: a box corner reads as
    // "\xC8" here, not as its UTF-8 form.
    for (int x = 0; x < ConsoleGrid::columns; ++x) text.push_back(static_cast<char>(grid.at(x, row)));
    return text;
}

struct Cursor {
    int column, row;
    // The comparison lets a test check column and row in one expectation.
    bool operator==(const Cursor&) const = default;
};
// Read from the grid itself, so the position is checked independently of the console calls under
// test.
Cursor cursor() { return {backend().console().grid().column, backend().console().grid().row}; }

TEST(Console, OpensBlankWithTheCursorHome) {
    fresh_console();
    for (int row = 0; row < 25; ++row) EXPECT_EQ(row_text(row), std::string(80, ' ')) << row;
    EXPECT_EQ(cursor(), (Cursor{0, 0}));
}

TEST(Console, TheCursorMovesOnlyInsideTheGridAndInCursorAddressableMode) {
    fresh_backend("");
    ASSERT_EQ(console_open(), 1);
    // The same move is tried before and after the mode changes, because a refusal in plain mode
    // has to leave the cursor at home.
    EXPECT_EQ(console_move_cursor(5, 5), 0) << "plain mode places no cursor";
    EXPECT_EQ(cursor(), (Cursor{0, 0}));
    console_set_graphical(1);
    struct Case {
        int x, y, moved;
        Cursor after;
    };
    // The order of the rows matters. The last accepted move goes to (12, 7), and the four refused
    // ones after it, each one step outside an edge, must leave the cursor there. The corner (79,
    // 24) is still inside.
    const Case cases[] = {
        {10, 3, 1, {10, 3}}, {79, 24, 1, {79, 24}}, {0, 0, 1, {0, 0}}, {12, 7, 1, {12, 7}},
        {80, 0, 0, {12, 7}}, {0, 25, 0, {12, 7}},   {-1, 0, 0, {12, 7}}, {0, -1, 0, {12, 7}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(console_move_cursor(c.x, c.y), c.moved) << c.x << "," << c.y;
        EXPECT_EQ(cursor(), c.after) << c.x << "," << c.y;
    }
}

TEST(Console, PrintingWrapsAtTheRowsEndAndNeverScrolls) {
    fresh_console();
    console_move_cursor(76, 2);
    // Columns 76 to 79 take "abcd", then "ef" goes to columns 0 and 1 of row 3, which leaves the
    // cursor at column 2.
    console_print("abcdef");
    EXPECT_EQ(row_text(2).substr(76), "abcd");
    EXPECT_EQ(row_text(3).substr(0, 3), "ef ");
    EXPECT_EQ(cursor(), (Cursor{2, 3}));
    // The x lands at column 2 of row 3, where the last print stopped; the line break then moves to
    // column 0 of row 4 for the y.
    console_print("x\ny");
    EXPECT_EQ(row_text(4).substr(0, 2), "y ");
    // The last cell takes its byte; what follows is dropped and row 0 stays.
    console_move_cursor(78, 24);
    // P and Q fill columns 78 and 79 of the last row. The cursor then wraps to column 0 of row 25,
    // one row below the grid, where R and S find no cell.
    console_print("PQRS");
    EXPECT_EQ(row_text(24).substr(78), "PQ");
    EXPECT_EQ(row_text(0), std::string(80, ' '));
    EXPECT_EQ(cursor(), (Cursor{0, 25}));
}

TEST(Console, ReadsCellsBackAsTheirBytesAndFailsOutsideTheGrid) {
    fresh_console();
    const win32::HANDLE output = win32::GetStdHandle(win32::STD_OUTPUT_HANDLE);
    ASSERT_NE(output, 0u);
    console_move_cursor(79, 23);
    // The plus sign takes the last cell of row 23 and the minus sign wraps to the first cell of
    // row 24. Reading three cells from (79, 23) therefore gives "+- ", across the row's end.
    console_print("+-");
    console_move_cursor(77, 24);
    console_print("\xB2\xC8\xCD");
    console_move_cursor(0, 0);
    console_print("=");
    struct Case {
        int x, y;
        win32::DWORD length;
        win32::BOOL ok;
        std::string read;
    };
    // A start inside the grid succeeds even when the length runs past the last cell: three cells
    // from (79, 24) give one byte and a count of 1. A start outside fails with a count of 0.
    const Case cases[] = {
        {0, 0, 1, 1, "="},        {77, 24, 1, 1, "\xB2"},   {78, 24, 1, 1, "\xC8"}, {77, 24, 3, 1, "\xB2\xC8\xCD"},
        {79, 24, 3, 1, "\xCD"},   {79, 23, 3, 1, "+- "},  {1, 0, 1, 1, " "},      {80, 0, 1, 0, ""},
        {0, 25, 1, 0, ""},        {-1, 3, 1, 0, ""},        {3, -1, 1, 0, ""},      {200, 300, 1, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        // The longest read is three characters, so the buffer has a spare cell whose '#' shows an
        // overrun.
        char characters[4] = {'#', '#', '#', '#'};
        // A count no read can give. A failing call has to set it to 0, because the string built
        // from it below would otherwise reach past the buffer.
        win32::DWORD count = 99;
        const win32::COORD at{static_cast<win32::SHORT>(c.x), static_cast<win32::SHORT>(c.y)};
        EXPECT_EQ(win32::ReadConsoleOutputCharacterA(output, characters, c.length, at, &count), c.ok);
        EXPECT_EQ(std::string(characters, count), c.read);
        EXPECT_EQ(characters[count], '#') << "wrote past what it read";
    }
    char character = '#';
    // A handle that isn't the console's is refused, here together with a null count pointer.
    EXPECT_EQ(win32::ReadConsoleOutputCharacterA(output + 1, &character, 1, {0, 0}, nullptr), 0);
    console_close();
    EXPECT_EQ(win32::GetStdHandle(win32::STD_OUTPUT_HANDLE), 0u);
    // The old handle value must stop working once the console is closed, even though the caller
    // still holds it.
    EXPECT_EQ(win32::ReadConsoleOutputCharacterA(output, &character, 1, {0, 0}, nullptr), 0);
}

TEST(Console, CodePage437ShowsAsItsUnicodeCharactersAndBack) {
    const std::pair<int, char32_t> worked[] = {
        {0xB2, U'\u2593'}, {0xC8, U'\u255A'}, {0xCD, U'\u2550'}, {0xCE, U'\u256C'}, {0xB0, U'\u2591'},
        {0xDB, U'\u2588'}, {0x80, U'\u00C7'}, {0xE1, U'\u00DF'}, {0xFF, U'\u00A0'}, {0x01, U'\u263A'},
        {0x7F, U'\u2302'}, {'=', U'='},       {0x00, U' '},
    };
    for (const auto& [byte, character] : worked) EXPECT_EQ(cp437_character(static_cast<std::uint8_t>(byte)), character) << byte;
    // Byte 0 is left out because it shows as a space, and a space goes back to 0x20. For the other
    // 255 bytes the round trip proves that no two share a character.
    for (int byte = 1; byte < 256; ++byte) EXPECT_EQ(cp437_byte(cp437_character(static_cast<std::uint8_t>(byte))), byte);
    // The euro sign has no place in code page 437, and -1 lies outside the byte range, so it can't
    // be taken for a character.
    EXPECT_EQ(cp437_byte(U'\u20AC'), -1);
    ConsoleGrid grid;
    grid.print("\xC8\xCD\xCE");
    const std::string text = grid.utf8();
    // Each of these box characters takes three bytes in UTF-8, so three cells make nine bytes.
    EXPECT_EQ(text.substr(0, 9), "\u255A\u2550\u256C");
    // One line break for each of the 25 rows, the last one included.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 25);
}

TEST(Console, KeyEventsComeFromTheScriptOneARead) {
    // 0x25 Left types nothing; 'a' types "a"; at read 4 Escape, typing 27.
    fresh_console("at flip 0 console key 0x25\nat flip 0 console key 0x41 a\nat read 4 console key 27 27\n");
    struct Read {
        std::string text;
        int code;
    };
    // Reads one and two take the waiting keys, the third finds nothing, the fourth gets Escape and
    // the fifth is empty again. The third also keeps the count: a read that finds no key still
    // counts towards "at read 4".
    const Read reads[] = {{"", 0x25}, {"a", 0x41}, {"", 0}, {"\x1b", 27}, {"", 0}};
    for (const Read& read : reads) {
        EXPECT_EQ(console_read_key(), read.text);
        // The code belongs to the read just before it. An arrow key is recognised this way, having
        // no text but a code, while an empty read resets the code to 0.
        EXPECT_EQ(console_get_key_code(), read.code);
    }
}

TEST(Console, ALineReadEchoesTheLineAndTakesTheCursorToTheNextRow) {
    fresh_console("at flip 0 console line hello there\n");
    console_move_cursor(5, 10);
    EXPECT_EQ(console_read_line(), "hello there");
    // The eleven letters cover columns 5 to 15, and the twelfth cell compared shows that nothing
    // was echoed after them.
    EXPECT_EQ(row_text(10).substr(5, 12), "hello there ");
    EXPECT_EQ(cursor(), (Cursor{0, 11}));
}

TEST(Console, ALineReadWaitsForTheScriptedLine) {
    // Keys and time go by until the line comes at 1500 ms.
    fresh_console("at ms 700 console key 0x41 a\nat ms 1500 console line ok\n");
    EXPECT_EQ(console_read_line(), "ok");
    // The wait moves virtual time to the moment of the line and no further.
    EXPECT_EQ(win32::GetTickCount(), 1500u);
    // The key that came at 700 ms while the line was awaited is kept for the next key read, not
    // swallowed.
    EXPECT_EQ(console_read_key(), "a");
}

TEST(Console, WithoutTheConsoleNothingHappens) {
    // The script does hold a key that would be due at once, so the empty key read below comes from
    // the missing console and not from a lack of input.
    fresh_backend("at flip 0 console key 0x41 a\n", {{"TINYDESK_FAIL", "console"}});
    EXPECT_EQ(console_open(), 0);
    EXPECT_EQ(console_move_cursor(1, 1), 0);
    console_print("x");
    EXPECT_EQ(console_read_key(), "");
    EXPECT_EQ(console_get_key_code(), 0);
    EXPECT_EQ(console_read_line(), "");
    EXPECT_EQ(win32::GetStdHandle(win32::STD_OUTPUT_HANDLE), 0u);
}

// The steps run in a child process, and the parent then reads the capture and the log it left. The
// script holds no line, so console_read_line can't be answered and ends the program with code 0.
// Reaching the exit with 5 would mean that the read had returned.
TEST(ConsoleDeathTest, TheEndCapturesTheCellsAsUtf8AndSaysWhatWasNeverRead) {
    const fs::path capture = folder() / "capture";
    const fs::path log = folder() / "log.jsonl";
    EXPECT_EXIT(
        {
            fresh_backend("at flip 0 console key 0x41 a\nat flip 0 console key 0x42 b\nat read 9 console key 0x43 c\n",
                          {{"TINYDESK_CAPTURE", capture.string()}, {"TINYDESK_LOG", log.string()}});
            console_open();
            console_set_graphical(1);
            console_move_cursor(3, 0);
            console_print("SCORE : 608");
            console_move_cursor(16, 23);
            console_print("\xC8\xCD\xCE");
            console_read_line();
            std::exit(5);
        },
        testing::ExitedWithCode(0), "");
    const std::string text = read_file(capture / "final.txt");
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 25u);
    // Three blanks, eleven characters and 66 blanks make the 80 columns: the capture keeps
    // trailing blanks.
    EXPECT_EQ(lines[0], "   SCORE : 608" + std::string(66, ' '));
    // 16 + 3 + 61 = 80 characters, though the line is longer in bytes because the three box
    // characters take three each.
    EXPECT_EQ(lines[23], std::string(16, ' ') + "\u255A\u2550\u256C" + std::string(61, ' '));
    EXPECT_EQ(lines[24], std::string(80, ' '));
    const std::string journal = read_file(log);
    EXPECT_NE(journal.find("{\"event\":\"console_open\",\"columns\":80,\"rows\":25}"), std::string::npos) << journal;
    EXPECT_NE(journal.find("\"reason\":\"endless wait\""), std::string::npos) << journal;
    // The two keys were never read; line 3's read never came.
    for (const char* line : {"1", "2"})
        EXPECT_NE(journal.find(std::string("{\"event\":\"script_unused\",\"line\":") + line +
                               ",\"action\":\"console key\",\"reason\":\"the program never read it\"}"),
                  std::string::npos)
            << journal;
    // This action gets another reason than the first two because the program made no ninth key
    // read, so it was never due.
    EXPECT_NE(journal.find("\"line\":3,\"action\":\"console key\",\"reason\":\"its time never came\"}"), std::string::npos)
        << journal;
}

// ---- memory ----

TEST(Memory, BlocksStartZeroAndKeepBytesAndWordsLowByteFirst) {
    fresh_backend("");
    std::uint8_t* block = memory_alloc(1920);
    for (int i = 0; i < 1920; ++i) ASSERT_EQ(memory_read_byte(block + i), 0) << i;
    memory_write_byte(block + 962, 1);
    // Only the low byte of the value is kept, so 0x1FF stores 0xFF and the neighbouring byte stays
    // untouched.
    memory_write_byte(block + 5, 0x1FF);
    // The word keeps the low 16 bits, 0x2345, and stores 0x45 at offset 100 and 0x23 at 101. The
    // leading 1 is dropped, so offset 102 stays 0.
    memory_write_word(block + 100, 0x12345);
    memory_write_word(block + 200, -1);
    struct Case {
        int offset, value;
    };
    const Case cases[] = {{962, 1}, {5, 0xFF}, {100, 0x45}, {101, 0x23}, {102, 0}, {200, 0xFF}, {201, 0xFF}, {963, 0}};
    for (const Case& c : cases) EXPECT_EQ(memory_read_byte(block + c.offset), c.value) << c.offset;
    memory_free(block);
}

TEST(Memory, AddressesOutsideEveryBlockAreRefused) {
    fresh_backend("");
    // Four bytes put the block's end within reach of a word write: offset 2 is the last at which a
    // word fits.
    std::uint8_t* block = memory_alloc(4);
    std::uint8_t* other = memory_alloc(4);
    memory_write_byte(block + 4, 7);  // past the end: nothing
    memory_write_word(block + 3, 0x0909);  // one byte inside, one outside: nothing
    memory_write_word(block + 2, 0x0808);
    // The 8 comes from the word at offset 2, which covers bytes 2 and 3. A refused word is refused
    // whole, so none of its 9s may appear here.
    EXPECT_EQ(memory_read_byte(block + 3), 8);
    EXPECT_EQ(memory_read_byte(block + 4), 0);
    // Reads outside a block answer 0 and don't stop the program, just before its start as well as
    // just past its end.
    EXPECT_EQ(memory_read_byte(block - 1), 0);
    memory_write_byte(other, 3);
    memory_free(other);
    EXPECT_EQ(memory_read_byte(other), 0) << "a freed block still answers";
    // Freeing takes the exact address that memory_alloc gave out. An address inside the block
    // leaves it alive, as the next read shows.
    memory_free(block + 1);  // not a block's address: nothing
    EXPECT_EQ(memory_read_byte(block + 3), 8);
    memory_free(block);
}

TEST(MemoryDeathTest, ABlockThatCannotBeHadEndsTheProgramInOrder) {
    struct Case {
        const char* failing;
        std::int64_t size;
    };
    // The first row asks for an ordinary size with the facility made to fail; the others ask for
    // sizes that no block can have: nothing, a negative number and 2 to the power of 62.
    const Case cases[] = {{"memory", 1920}, {"", 0}, {"", -5}, {"", std::int64_t{1} << 62}};
    for (const Case& c : cases) {
        const fs::path log = folder() / "memory.jsonl";
        // The rows share one log path. Removing the file first keeps a row from passing on the
        // entries of the one before.
        fs::remove(log);
        // The program must end inside memory_alloc with code 0 and the message on standard error.
        // Exit code 5 would mean that the call came back to its caller.
        EXPECT_EXIT(
            {
                fresh_backend("", {{"TINYDESK_FAIL", c.failing}, {"TINYDESK_LOG", log.string()}});
                memory_alloc(c.size);
                std::exit(5);
            },
            testing::ExitedWithCode(0), "cannot be had");
        const std::string journal = read_file(log);
        // The size is logged as it was asked for, so -5 appears with its sign.
        EXPECT_NE(journal.find("{\"event\":\"memory_refused\",\"size\":" + std::to_string(c.size) + "}"), std::string::npos)
            << journal;
        EXPECT_NE(journal.find("\"reason\":\"out of memory\""), std::string::npos) << journal;
    }
}

}  // namespace
}  // namespace tinydesk
