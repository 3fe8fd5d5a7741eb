// Games: console-breakout
//
// Breakout on the text console: six rows of 60 "=" bricks at the top, a
// paddle " ------ " on the bottom row moved with the Left and Right arrows,
// and a ball "o" moving diagonally one cell at a time. The game keeps no map:
// it reads the character under the ball back from the console to see what it
// hit. A brick hit scores a point and goes. When the ball falls past the
// paddle's row, " GAME OVER " shows and Return ends it; Escape ends it at
// once. The loop runs flat out: the ball moves every 401st pass.

#include <cstdint>
#include <cstring>

#include "tinydesk/tinydesk.h"

using namespace tinydesk;

namespace {
int paddleX;       // the paddle's print column, 0 to 72
int ballX, ballY;  // the ball's cell
int dx, dy;        // its direction, +1 or -1 each
int points;        // bricks hit
int tick;          // passes since the last move
int key;           // the virtual-key code read this pass
Text s;            // the character read back under the ball
std::uint8_t* coord;  // the cell to read back: column and row, 16 bits each
win32::COORD at;
win32::HANDLE output;
win32::DWORD count;
int i;
}  // namespace

int main() {
    ProgramStart();

    // Set-up: the console, then six rows of bricks in columns 10 to 69.
    // Without its console the game can be neither seen nor ended.
    if (console_open() == 0) ProgramEnd();
    output = win32::GetStdHandle(win32::STD_OUTPUT_HANDLE);
    console_set_graphical(1);
    for (i = 0; i <= 5; i++) {
        console_move_cursor(10, 2 * i);
        console_print(text_pad_right("=", 60, "="));
    }
    paddleX = 20;
    ballX = paddleX;
    ballY = 23;
    dx = 1;
    dy = -1;
    coord = memory_alloc(4);

    for (;;) {
        console_move_cursor(0, 0);
        console_print("POINTS:" + text_from_int(points));

        // One key event a pass; its character is not wanted, only its code.
        console_read_key();
        key = console_get_key_code();
        if (key == 37 && paddleX > 0) paddleX = paddleX - 1;
        if (key == 39 && paddleX < 72) paddleX = paddleX + 1;
        // The blanks at both ends rub out the paddle's old ends.
        console_move_cursor(paddleX, 24);
        console_print(" ------ ");

        if (tick > 400) {
            console_move_cursor(ballX, ballY);
            console_print(" ");
            ballX = ballX + dx;
            // Above the screen nothing sends the ball back: its row may fall for ever.
            ballY = wrap_add(ballY, dy);
            tick = 0;
        }
        tick = tick + 1;

        // What is under the ball; a cell off the console reads as a blank.
        s = " ";
        memory_write_word(coord, ballX);
        memory_write_word(coord + 2, ballY);
        std::memcpy(&at, coord, sizeof at);
        win32::ReadConsoleOutputCharacterA(output, s.data(), 1, at, &count);
        if (text_equal(s, "=")) {
            dy = -dy;
            console_move_cursor(ballX, ballY);
            console_print(" ");
            points = points + 1;
        }
        // The paddle is read again on every pass the ball stays on it: only going down counts.
        if (text_equal(s, "-") && dy == 1) dy = -1;
        if (ballX > 78 || ballX < 1) dx = -dx;
        if (ballX < 1) dx = 1;

        if (ballY > 24) {
            console_move_cursor(30, 11);
            console_print(" GAME OVER ");
            console_read_line();
            console_close();
            ProgramEnd();
        }
        console_move_cursor(ballX, ballY);
        console_print("o");
        if (key == 27) ProgramEnd();
    }
}
