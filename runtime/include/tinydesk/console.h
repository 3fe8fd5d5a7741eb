// Console facility: a text console of 80 x 25 cells in cursor-addressable
// mode. Texts are single bytes of code page 437 (0xB2 is the shade block,
// 0xC8, 0xCD and 0xCE box-drawing pieces), shown as their characters. On
// Linux the console is the terminal the program runs in; see the README for
// what a terminal needs.
#pragma once

#include "tinydesk/types.h"

namespace tinydesk {

// Takes the console: every cell blank, the cursor at (0, 0). Non-zero on
// success; 0 when there is no console to be had (standard input or output is
// not a terminal: one line on standard error says so).
int console_open();
// 1: cursor-addressable mode, in which console_move_cursor places the
// cursor; 0: plain mode, in which it does nothing.
void console_set_graphical(int on);
// Puts the cursor at column x (0 to 79) of row y (0 to 24). Non-zero when it
// moved; a cell outside the grid is refused and the cursor stays where it was.
int console_move_cursor(int x, int y);
// Prints the bytes at the cursor, which moves past them: after column 79 on to
// the start of the next row. The console never scrolls: what would run past
// its last cell is dropped.
void console_print(const Text& text);
// Reads one pending key event, never waiting: the character it types (one
// byte), or an empty text when it types none or no event is pending.
Text console_read_key();
// The Windows virtual-key code of the event the last console_read_key read
// (0x25 Left, 0x27 Right, 0x1B Escape ...), 0 when it read none.
int console_get_key_code();
// Waits for a line ended by Return and answers it without the Return. What is
// typed shows at the cursor, which then goes to the start of the next row.
Text console_read_line();
// Gives the console back (the terminal restored). Called by the end routine
// too.
void console_close();

}  // namespace tinydesk
