// Pixel effects: interlace-flicker
//
// Asks for a colour, then fills the two buffers of an 800 x 600 full screen
// with interlaced one-pixel lines of it on black: one buffer the even lines,
// the other the odd ones. From then on it only flips between the two, about
// ten times a second, so the lines flicker. Releasing Space redraws both
// buffers with columns instead of rows, or rows again; Escape ends it.

#include <cstdint>

#include "tinydesk/tinydesk.h"

using namespace tinydesk;

namespace {
Colour colour;        // chosen in the dialog; -1 when it was cancelled
std::int32_t W, H;    // the screen's size, also the lines' inclusive last index
std::int32_t i;       // the line being drawn
std::int32_t toggle;  // the pair the next Space draws: 0 columns, 1 rows

// One buffer of rows, every other one from row s; the last may lie below the screen.
void draw_rows(std::int32_t s) {
    screen_clear(0);
    draw_begin(screen_get_canvas());
    for (i = s; i <= H; i += 2) draw_line(0, i, W, 0, colour);
    draw_end();
}

// One buffer of columns, every other one from column s.
void draw_columns(std::int32_t s) {
    screen_clear(0);
    draw_begin(screen_get_canvas());
    for (i = s; i <= W; i += 2) draw_line(i, 0, 0, H, colour);
    draw_end();
}

// The even buffer is shown at once, the odd one waits in the back buffer.
void draw_rows_pair() {
    draw_rows(0);
    screen_flip(0);
    draw_rows(1);
}

void draw_columns_pair() {
    draw_columns(0);
    screen_flip(0);
    draw_columns(1);
}
}  // namespace

int main() {
    ProgramStart();

    // The colour comes first, before any screen exists; a cancel leaves -1,
    // which the lines take as the drawing's front colour.
    colour = requester_colour();
    W = 800;
    H = 600;
    screen_init();
    // Escape is the only way out: without the keyboard or the screen there is no program.
    if (keyboard_init() == 0) ProgramEnd();
    if (screen_open(800, 600, 32, "fs") == 0) ProgramEnd();
    draw_rows_pair();

    // Each pass shows the other buffer; the pictures are drawn again only on Space.
    for (;;) {
        keyboard_examine();
        if (keyboard_was_released(57) == 1) {
            if (toggle != 0) {
                draw_rows_pair();
            } else {
                draw_columns_pair();
            }
            toggle ^= 1;
        }
        screen_flip(1);
        runtime_delay(100);
        if (keyboard_is_down(1) != 0) break;
    }

    ProgramEnd();
}
