// Games: skyline-bomber
//
// A bomber on the text console. A random skyline of 17 buildings stands at
// the bottom of a 24-row field; an aircraft of three box characters flies
// across it from left to right, a column every 50 ms, one row lower at the
// end of each pass. Any key that types a character drops a bomb, one at a
// time, which falls straight down and destroys every block below it. When
// the aircraft's nose meets a block it falls to the bottom and the score is
// shown; after all 24 rows the mission is accomplished. Either way Return ends it.

#include <cstdint>

#include "tinydesk/tinydesk.h"

using namespace tinydesk;

namespace {
// The field: cell (x, y) is byte y * 40 + x, 1 for a building block. The
// nose test at columns 40 to 42 reads the start of the next row, always empty.
std::uint8_t* map;
Text aircraft;  // a space, then the tail, body and nose: printed at col, it shows in col + 1 to col + 3
Text eraser;
int x, y, r;     // the skyline's column and row, and the draw that ends a building
int row, col;    // the aircraft's row and print column
int bombX, bombY;  // the falling bomb's column and the next row it shows on; bombY 0: none
int prevY;       // the row the bomb was last shown on
int score;
int i;
}  // namespace

int main() {
    ProgramStart();

    // Set-up: the map (a block that cannot be had ends the program), the console, the texts.
    map = memory_alloc(1920);
    // Without its console the game can be neither seen nor ended.
    if (console_open() == 0) ProgramEnd();
    prevY = bombY;
    eraser = "   ";
    console_set_graphical(1);
    aircraft = " \xC8\xCD\xCE";

    // The skyline: each building from row 23 up, until a draw of 14 to 19 lies above the row.
    for (x = 12; x <= 28; x++) {
        y = 23;
        for (;;) {
            r = random_int(5) + 14;
            if (r > y) break;
            memory_write_byte(map + y * 40 + x, 1);
            console_move_cursor(x, y);
            console_print("\xB2");
            y = y - 1;
        }
    }

    // The flight: 24 passes of 39 steps.
    for (row = 0; row <= 23; row++) {
        for (col = 0; col <= 38; col++) {
            console_move_cursor(col, row);
            console_print(aircraft);

            // Near the right edge keys wait for the next pass.
            if (col < 37) {
                if (!console_read_key().empty() && bombY == 0) {
                    bombX = col + 1;
                    bombY = row + 1;
                }
            }

            // The nose meets a block: the aircraft falls and the game is over.
            if (memory_read_byte(map + row * 40 + col + 4) != 0) {
                score = row * 40 + col;
                for (i = row; i <= 22; i++) {
                    console_move_cursor(col + 1, i);
                    console_print(eraser);
                    console_move_cursor(col + 1, i + 1);
                    console_print(text_right(aircraft, 3));
                    runtime_delay(99);
                }
                console_move_cursor(3, 0);
                console_print("SCORE : " + text_from_int(score));
                console_read_line();
                ProgramEnd();
            }

            // The bomb: the cell it was shown on is cleared, then it shows one row lower.
            if (bombY != 0) {
                memory_write_byte(map + prevY * 40 + bombX, 0);
                console_move_cursor(bombX, bombY - 1);
                console_print(" ");
                if (bombY > 23) bombY = 0;
                prevY = bombY;
                if (bombY != 0) {
                    console_move_cursor(bombX, bombY);
                    console_print("*");
                    bombY = bombY + 1;
                }
            }

            runtime_delay(50);
        }
        console_move_cursor(39, row);
        console_print(eraser);
    }

    console_move_cursor(3, 0);
    console_print("**MISSION ACCOMPLIE !**");
    console_read_line();
    ProgramEnd();
}
