// Mathematical figures: line-swirl
//
// 45,000 long grey lines in a 600 x 600 window. Their start points walk from
// the centre along two trigonometric recurrences into a swirl, and each line
// runs 1000 pixels on in the direction of its index taken as an angle. The
// figure is the same every frame; only the grey levels follow the frame
// count, so the swirl shimmers. Closing the window ends it.

#include <cmath>
#include <cstdint>

#include "tinydesk/tinydesk.h"

using namespace tinydesk;

namespace {
std::int32_t frame;   // the frame count, 1 in the first frame
std::int32_t i;       // the line index, the odd numbers 1 to 89,999
std::int32_t x, y;    // the current line's start, carried from line to line
std::int32_t x2, y2;  // its end
std::int32_t k;       // the phase index of its grey level
float s;              // its grey amplitude
std::int32_t g;       // its grey level
Handle handle;

// The Direct3D screen leaves the processor in single precision: every sum,
// product and quotient is rounded to f32 as it is formed, but a sine or a
// cosine keeps its full width until it is multiplied. Double precision holds
// it as closely as the processor's own sine is true at these angles.
long double sin_wide(float angle) { return std::sin(static_cast<double>(angle)); }
long double cos_wide(float angle) { return std::cos(static_cast<double>(angle)); }

// A wide sine times an f32, rounded once to f32. The wide product is exact but
// for its last bits, so only a product that lands on a midpoint between two
// floats needs the exact remainder to pick its side.
float times(long double wide, float factor) {
    const long double product = wide * factor;
    const float nearest = static_cast<float>(product);
    if (static_cast<long double>(nearest) == product) return nearest;
    const float other = std::nextafter(nearest, static_cast<long double>(nearest) < product ? HUGE_VALF : -HUGE_VALF);
    const long double midpoint = (static_cast<long double>(nearest) + static_cast<long double>(other)) / 2;
    if (product != midpoint) return nearest;
    const long double remainder = fmal(wide, factor, -product);
    if (remainder == 0) return nearest;
    const bool upward = remainder > 0;
    return (other > nearest) == upward ? other : nearest;
}
}  // namespace

int main() {
    ProgramStart();

    // Set-up: a centred 600 x 600 window with a Direct3D screen inside.
    screen_init();
    if (window_open(0, 0, 0, 600, 600, "", 0x00C80001) == 0) ProgramEnd();
    handle = window_get_handle(0);
    if (screen_open_windowed(handle, 0, 0, 600, 600, 0, 0, 0) == 0) ProgramEnd();

    // Frame loop: the whole figure over the last one, flip at once, one event.
    // Every operation below is rounded to f32 as it is formed, left to right.
    for (;;) {
        x = 300;
        y = 300;
        frame = wrap_add(frame, 1);
        draw_begin(screen_get_canvas());
        for (i = 1; i <= 90000; i += 2) {
            const float fi = static_cast<float>(i);
            const long double sine = sin_wide(fi), cosine = cos_wide(fi);
            x = round_to_int(times(sin_wide(fi + 5.8f), fi) / 100.0f + static_cast<float>(x));
            y = round_to_int(times(cosine, fi) / 100.0f + static_cast<float>(y));
            x2 = round_to_int(times(sine, 1000.0f) + static_cast<float>(x));
            y2 = round_to_int(times(cosine, 1000.0f) + static_cast<float>(y));
            k = round_to_int(std::sqrt(fi) + static_cast<float>(frame));
            s = times(sin_wide(static_cast<float>(wrap_add(i, frame)) / 100.0f), 1.5f);
            g = round_to_int(times(sin_wide(static_cast<float>(k)), 10.0f) * s + 128.0f);
            draw_segment(x, y, x2, y2, draw_rgb(g, g, g));
        }
        draw_end();
        screen_flip(0);
        if (event_poll() == event_close) break;
    }

    ProgramEnd();
}
