// The console device: a text console of 80 x 25 cells, each holding one byte
// of code page 437, with a cursor. Both backends keep the cells in a
// ConsoleGrid; the terminal's device also shows them on the terminal the
// program runs in, the headless one writes them to DIR/final.txt at exit.
//
// What a console device supplies (Backend::console() hands it out):
//   open()          takes the console; false, with one line said on standard
//                   error, when it cannot be had
//   close()         gives it back (the terminal restored); the cells stay
//                   readable for the end's capture
//   grid()          the cells and the cursor; printing and moving the cursor
//                   go through the device so that it can show them
//   move_cursor()   false outside the grid, the cursor left where it was
//   print()         bytes at the cursor, as ConsoleGrid::print places them
//   read_key()      one key event if one is pending, never waiting
//   read_line()     the bytes typed up to Return, waiting for it; the typed
//                   text is echoed at the cursor, which then goes to the
//                   start of the next row
// A device may call back the ending call (end_program) when the user ends
// the wait for a larger terminal, and the headless one applies the script's
// console actions.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "tinydesk/types.h"

namespace tinydesk {

struct ConsoleGrid {
    static constexpr int columns = 80;
    static constexpr int rows = 25;

    std::array<std::uint8_t, columns * rows> cells;
    // The cursor; row == rows once printing has run past the last cell.
    int column = 0;
    int row = 0;

    ConsoleGrid() { clear(); }
    // Every cell a space, the cursor home.
    void clear();
    bool inside(int x, int y) const { return x >= 0 && x < columns && y >= 0 && y < rows; }
    // False, and nothing changed, for a cell outside the grid.
    bool move_cursor(int x, int y);
    // Puts the bytes at the cursor, left to right and on to the start of the
    // next row after column 79. "\n" starts the next row, "\r" goes back to
    // column 0. The grid never scrolls: past the last cell the rest is dropped.
    void print(std::string_view bytes);
    std::uint8_t at(int x, int y) const { return cells[static_cast<std::size_t>(y * columns + x)]; }
    // The grid as 25 lines of UTF-8 text, each ending in "\n".
    std::string utf8() const;
};

// The Unicode character that a byte of code page 437 shows (0 shows as a space).
char32_t cp437_character(std::uint8_t byte);
// The byte of code page 437 that shows the character; -1 when none does.
int cp437_byte(char32_t character);
void append_utf8(std::string& out, char32_t character);

// A key event: its Windows virtual-key code and the character it types (a
// byte of code page 437; 0 for none).
struct ConsoleKey {
    int virtual_key = 0;
    int character = 0;
};

class ConsoleDevice {
public:
    virtual ~ConsoleDevice() = default;

    virtual bool open() = 0;
    virtual void close() = 0;
    virtual bool is_open() const = 0;
    virtual const ConsoleGrid& grid() const = 0;
    virtual bool move_cursor(int x, int y) = 0;
    virtual void print(std::string_view bytes) = 0;
    virtual bool read_key(ConsoleKey& key) = 0;
    virtual Text read_line() = 0;
};

// The console on the terminal the program runs in (ncursesw).
std::unique_ptr<ConsoleDevice> make_terminal_console();

}  // namespace tinydesk
