// Games: digit-key-snake
//
// Snake on a field of 64 x 48 cells of 10 pixels in a 640 x 480 windowed
// screen titled "Slither": a chain of orange discs on green, moving one cell a
// frame, steered with the digits 5 (up), 1 (left), 2 (down) and 3 (right).
// Eating the white food makes it one cell longer and puts the food elsewhere.
// There are no walls. Running into its own body, or typing 0, ends the game.

#include <cmath>
#include <cstdint>
#include <utility>

#include "tinydesk/tinydesk.h"

using namespace tinydesk;

namespace {
int CW, CH, S;  // columns, rows and pixels per cell

// The snake, head first: elements of two 32-bit integers, the cell's x and y.
RuntimeList* snake;
std::int32_t* head;
std::int32_t* cell;

int dir;     // the direction in whole radians: 0 right, 2 down, 3 left, 5 up
int fx, fy;  // the food's cell
Text typed;  // the key text: what was typed during the last frame
int px, py;  // the cell carried down the body, then the head's new cell
}  // namespace

int main() {
    ProgramStart();

    // Set-up: the field, the food's column, keys, the window and its screen,
    // the food's row and the head.
    CW = 64;
    CH = 48;
    S = 10;
    snake = runtime_list_new(8);
    screen_init();
    fx = random_int(CW - 3) + 1;
    // Without keys the game could neither turn nor be ended.
    if (keyboard_init() == 0) ProgramEnd();
    if (screen_open_windowed(window_open(0, 0, 0, 640, 480, "Slither"), 0, 0, 640, 480, 0, 0, 0) == 0)
        ProgramEnd();
    fy = random_int(CH - 3) + 1;
    head = static_cast<std::int32_t*>(runtime_list_add(snake));
    if (head == nullptr) ProgramEnd();
    head[0] = CW / 2;
    head[1] = CH / 2;

    for (;;) {
        keyboard_examine();
        typed = keyboard_read_chars();

        // Only a frame whose whole text is one of the four digits turns; nothing forbids reversing.
        if (text_equal(typed, "1")) dir = 3;
        if (text_equal(typed, "5") || text_equal(typed, "2")) dir = text_to_int(typed);
        if (text_equal(typed, "3")) dir = 0;

        // Every body cell takes the cell of the element before it; the tail's old cell is dropped.
        head = static_cast<std::int32_t*>(runtime_list_first(snake));
        px = head[0];
        py = head[1];
        while ((cell = static_cast<std::int32_t*>(runtime_list_next(snake))) != nullptr) {
            std::swap(cell[0], px);
            std::swap(cell[1], py);
        }

        // One cell in the direction: cos and sin of dir round to the step.
        head[0] = round_to_int(head[0] + std::cos(static_cast<double>(dir)));
        head[1] = round_to_int(head[1] + std::sin(static_cast<double>(dir)));

        draw_begin(screen_get_canvas());

        // Into its own body: the game ends at once, without this frame.
        px = head[0];
        py = head[1];
        runtime_list_first(snake);
        while ((cell = static_cast<std::int32_t*>(runtime_list_next(snake))) != nullptr) {
            if (cell[0] == px && cell[1] == py) ProgramEnd();
        }

        // Food: the walk above ended on the tail, so the new element lands behind it.
        if (head[0] == fx && head[1] == fy) {
            cell = static_cast<std::int32_t*>(runtime_list_add(snake));
            if (cell == nullptr) ProgramEnd();
            cell[0] = head[0];
            cell[1] = head[1];
            fx = random_int(CW - 3) + 1;
            fy = random_int(CH - 3) + 1;
        }

        // The field, the snake head to tail, then the food on top.
        draw_box(0, 0, CW * S, CH * S, 0x00C000);
        runtime_list_reset(snake);
        while ((cell = static_cast<std::int32_t*>(runtime_list_next(snake))) != nullptr) {
            draw_circle(S * cell[0], S * cell[1], S / 2 + 1, 0x2D72D2);
        }
        draw_circle(S * fx, S * fy, S / 2 + 1, 0xFFFFFF);

        draw_end();
        screen_flip(1);
        runtime_delay(50);
        if (text_equal(typed, "0")) break;
    }

    ProgramEnd();
}
