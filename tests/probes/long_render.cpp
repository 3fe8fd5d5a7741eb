// A probe for the desktop smoke test, not one of the programs: a picture
// drawn row by row straight into a window over three seconds of computing,
// with no event call, delay or end of drawing until it is done, as a long
// render draws. The desktop must show the rows as they come.
#include <chrono>

#include "tinydesk/tinydesk.h"

using namespace tinydesk;

const ProgramDescription tinydesk::program_description{"long-render-probe", "tests", DrawingVariant::single_state};

int main() {
    ProgramStart();
    if (window_open(0, 0, 0, 200, 200, "long render", 0x00C80001) == 0) ProgramEnd();
    draw_begin(window_get_canvas(0));
    for (int y = 0; y < 200; ++y) {
        // Fifteen milliseconds of "computing" a row.
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(15);
        while (std::chrono::steady_clock::now() < until) {
        }
        for (int x = 0; x < 200; ++x) draw_set_pixel(x, y, draw_rgb(255, 0, 0));
    }
    draw_end();
    while (event_wait() != event_close) {
    }
    ProgramEnd();
}
