// Games: auto-paddle-ball
//
// A bat-and-ball game that plays itself on a 640 x 480 full screen: a white
// ball moves diagonally half a pixel a frame and bounces off the top and
// bottom edges and off two white paddles that follow its height exactly, so
// it is never missed. Every bounce lights the whole background white, and the
// light fades to black one level a frame. Typing any character ends it.

#include <cstdint>

#include "tinydesk/tinydesk.h"

using namespace tinydesk;

namespace {
double x, y;              // the ball's centre, always a multiple of 0.5
std::int8_t direction;    // 1 right and down, 2 left and down, 3 left and up, 4 right and up
int left_paddle_y;        // the paddles' centres
int right_paddle_y;
int flash;                // the background's grey level, 0 to 255
Colour white;
}  // namespace

int main() {
    ProgramStart();

    // Set-up: the keyboard and the full screen, then the ball in the middle heading up and right.
    screen_init();
    // Its only exit is a typed character: without keys it could never end.
    if (keyboard_init() == 0) ProgramEnd();
    if (screen_open(640, 480, 32, "") == 0) ProgramEnd();
    x = 320.0;
    y = 240.0;
    direction = 4;
    left_paddle_y = 240;
    right_paddle_y = 240;
    flash = 0;
    white = 0xFFFFFF;

    for (;;) {
        // The left paddle takes the ball's height before the move: it lags one step.
        left_paddle_y = round_to_int(y);
        keyboard_examine();
        flash = flash - 1;
        if (flash < 0) flash = 0;

        if (direction == 1) { x = x + 0.5; y = y + 0.5; }
        if (direction == 2) { x = x - 0.5; y = y + 0.5; }
        if (direction == 3) { x = x - 0.5; y = y - 0.5; }
        if (direction == 4) { x = x + 0.5; y = y - 0.5; }

        // Each test sees the direction the ones before it left: a corner turns twice, one flash.
        if (y > 476.0 && direction == 1) { direction = 4; flash = 255; }
        if (y < 4.0 && direction == 4) { direction = 1; flash = 255; }
        if (y > 476.0 && direction == 2) { direction = 3; flash = 255; }
        if (y < 4.0 && direction == 3) { direction = 2; flash = 255; }
        if (x < 20.0 && direction == 2) { direction = 1; flash = 255; }
        if (x < 20.0 && direction == 3) { direction = 4; flash = 255; }
        right_paddle_y = round_to_int(y);
        if (x > 610.0 && direction == 1) { direction = 2; flash = 255; }
        if (x > 610.0 && direction == 4) { direction = 3; flash = 255; }

        // The ball and the paddles, on the background the last clearing left.
        draw_begin(screen_get_canvas());
        draw_circle(round_to_int(x), round_to_int(y), 4, white);
        draw_box(10, left_paddle_y - 32, 10, 64, white);
        draw_box(610, right_paddle_y - 32, 10, 64, white);
        draw_end();
        screen_flip(2);

        // The next frame's background: grey at the flash's level.
        screen_clear(draw_rgb(flash, flash, flash));
        // Escape types a character too; Return and Backspace do not.
        if (!keyboard_read_chars().empty()) break;
    }

    ProgramEnd();
}
