// Text effects: strip-text-sway
//
// The word "Glint Forge" in 50-point italic Arial, drawn once into a 640 x 100
// picture and cut into 101 strips one pixel high. Every frame each strip is
// swayed sideways by an accumulated sine of one angle counter that advances a
// step per strip, and the word is written in purple above them before every
// strip. The screen is never cleared, so the strips leave trails. Closing the
// window ends it.

#include <cmath>

#include "tinydesk/tinydesk.h"

using namespace tinydesk;

namespace {
Text word;                          // what is written
int amplitude;                      // the sway's step
int angle;                          // the counter: 1, 2, ... 3599, 0, 1, ...
int x;                              // the sway position, kept across strips and frames
constexpr float two = 2.0f;
constexpr float pi = 3.1415925f;    // one f32 step below the nearest to pi
constexpr float period = 50.0f;     // steps a sway
int i, j;                           // loop counters: the strip being cut, the strip being drawn
double t;                           // the strip's angle in radians
Handle window;                      // the window's handle
}  // namespace

int main() {
    ProgramStart();

    // Set-up: the font, the window with its screen, the word's picture and its strips.
    font_load(1, "arial", 50, font_italic);
    screen_init();
    amplitude = 2;
    word = "Glint Forge";
    window = window_open(1, 50, 50, 640, 200, "", 0x00CA0000);
    if (window == 0) ProgramEnd();
    if (screen_open_windowed(window, 0, 0, 640, 200, 1, 0, 0) == 0) ProgramEnd();

    // The word in cyan on the black picture, its top-left corner at (0, 0).
    image_create(100, 640, 100);
    draw_begin(image_get_canvas(100));
    draw_set_colour(0xFFFF00);
    draw_set_text_background(0);
    draw_set_font(font_get_handle(1));
    draw_set_mode(draw_mode_transparent);
    draw_put_text(0, 0, word);
    draw_end();

    // Strip i is row i; strip 100, the row below the picture, is black and takes the picture's number.
    for (i = 0; i <= 100; ++i) image_grab(100, i, 0, i, 640, 1);

    for (;;) {
        // A new drawing starts opaque, in black, with the system font.
        draw_begin(screen_get_canvas());
        draw_set_mode(draw_mode_transparent);
        for (j = 0; j <= 100; ++j) {
            // The purple word again before every strip.
            draw_set_font(font_get_handle(1));
            draw_set_colour(0xBA2595);
            draw_put_text(40, 0, word);
            angle = angle + 1;
            if (angle == 3600) angle = 0;
            t = static_cast<double>(angle) * two * pi / period;
            // The sway accumulates: the new value replaces the kept x.
            x = round_to_int(amplitude * std::sin(t) + x);
            draw_put_image(image_get_handle(j), x + j, j + 50, 640, 1);
        }
        draw_end();
        screen_flip(1);
        if (event_poll() == event_close) break;
    }

    ProgramEnd();
}
