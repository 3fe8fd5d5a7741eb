// A tiny module for the library facility's tests: it is loaded by name like
// the outside libraries, and works on the runtime of the program that loads it.
#include <cstdint>

#include "tinydesk/draw.h"
#include "tinydesk/window.h"

#define PROBE_ENTRY extern "C" __attribute__((visibility("default")))

// Its eight arguments, each weighed by its place, so that an argument that went
// astray shows.
PROBE_ENTRY std::intptr_t probe_weigh(std::intptr_t a, std::intptr_t b, std::intptr_t c, std::intptr_t d,
                                      std::intptr_t e, std::intptr_t f, std::intptr_t g, std::intptr_t h) {
    return a + 10 * b + 100 * c + 1000 * d + 10000 * e + 100000 * f + 1000000 * g + 10000000 * h;
}

// The width of the program's own window: one runtime, not a copy of it.
PROBE_ENTRY std::intptr_t probe_window_width(std::intptr_t number) {
    return tinydesk::window_get_width(static_cast<int>(number));
}

// Paints one pixel of the program's open drawing.
PROBE_ENTRY std::intptr_t probe_plot(std::intptr_t x, std::intptr_t y, std::intptr_t colour) {
    tinydesk::draw_set_pixel(static_cast<int>(x), static_cast<int>(y), static_cast<tinydesk::Colour>(colour));
    return 1;
}
