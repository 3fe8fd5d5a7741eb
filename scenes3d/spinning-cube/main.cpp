// 3D scenes: spinning-cube
//
// A wire-frame cube of side 16 turns about two axes in perspective on a
// 400 x 400 windowed screen, with the caption "Enjoy this 3DCube" in the
// top-left corner. Each edge is drawn as three parallel lines 1, 2 and 3
// pixels to the right of its projection, in three neighbouring values of a
// colour that grows by 255 every frame. The corners and edges are unpacked at
// start from 18 packed bytes. Closing the window ends it.

#include <cmath>
#include <cstdint>

#include "tinydesk/tinydesk.h"

using namespace tinydesk;

namespace {
int size;  // window and screen size, array bounds, perspective numerator

// Six records of a corner byte and a little-endian edge word: the corners'
// coordinates two bits each and the edges' corner numbers four bits each.
constexpr std::uint8_t shape[18] = {0xFF, 0x21, 0x32, 0x0C, 0x43, 0x14, 0xF3, 0x65, 0x76,
                                    0xCF, 0x87, 0x58, 0x00, 0x51, 0x62, 0x30, 0x73, 0x84};

Array<std::int32_t> corner;  // (x, y, z) of corner k in 3(k - 1) ..
Array<std::int32_t> edge;    // the 1-based corner numbers of edge e in 2e and 2e + 1
Array<float> projected;      // screen x and y of corner k in 3(k - 1) and 3(k - 1) + 1

float a, b;     // the turns about the x and the y axis
Colour colour;  // grows by 255 a frame, never masked
float t, p;     // the corner's depth after the first turn, its perspective factor

int c, field;         // unpacking: record and field within it
std::int8_t bits;     // the record's corner byte
std::int16_t w;       // the record's edge word
int k, e, s, m, n;    // corner, edge, shift and the edge's two corners
Canvas canvas;
}  // namespace

int main() {
    ProgramStart();

    // Set-up: a centred window, the tables and a windowed screen inside.
    size = 400;
    screen_init();
    if (window_open(0, 0, 0, 400, 400, "3D cube", 0x00C80001) == 0) ProgramEnd();
    if (!runtime_array_alloc(corner, size) || !runtime_array_alloc(edge, size) ||
        !runtime_array_alloc(projected, size)) {
        ProgramEnd();
    }
    if (screen_open_windowed(window_get_handle(0), 0, 0, 400, 400, 1, 0, 0) == 0) ProgramEnd();

    // Unpacking: field 0 of a corner byte gives -7.5 and field 3 gives 7.5,
    // which round to the even -8 and 8.
    for (c = 0; c <= 5; ++c) {
        bits = static_cast<std::int8_t>(shape[3 * c]);
        w = static_cast<std::int16_t>(shape[3 * c + 1] | shape[3 * c + 2] << 8);
        for (field = 0; field <= 3; ++field) {
            corner[4 * c + field] = round_to_int((((bits >> (2 * field)) & 3) - 1.5) * 5);
            edge[4 * c + field] = (w >> (4 * field)) & 15;
        }
    }

    for (;;) {
        if (event_poll() == event_close) break;
        screen_clear(0);
        canvas = screen_get_canvas();
        colour = wrap_add(colour, 255);
        draw_begin(canvas);
        a = a + static_cast<double>(0.05f);
        b = b + static_cast<double>(0.01f);

        // Turn about x, then about y, and look from 40 units in front; the
        // statements read the angles in double precision.
        for (k = 1; k <= 8; ++k) {
            const double X = corner[3 * (k - 1)], Y = corner[3 * (k - 1) + 1], Z = corner[3 * (k - 1) + 2];
            const double A = a, B = b;
            t = Y * std::sin(A) + Z * std::cos(A);
            p = size / (40 - (t * std::cos(B) - X * std::sin(B)));
            projected[3 * (k - 1)] = X * std::cos(B) + t * std::sin(B);
            projected[3 * (k - 1)] = projected[3 * (k - 1)] * static_cast<double>(p) + size / 2.0;
            projected[3 * (k - 1) + 1] = (Y * std::cos(A) - Z * std::sin(A)) * p + size / 2.0;
        }

        // Three copies of each edge to the right of its projection, none on it.
        for (e = 0; e <= 11; ++e) {
            m = edge[2 * e];
            n = edge[2 * e + 1];
            for (s = 1; s <= 3; ++s) {
                draw_segment(round_to_int(static_cast<double>(projected[3 * m - 3]) + s),
                             round_to_int(projected[3 * m - 2]),
                             round_to_int(static_cast<double>(projected[3 * n - 3]) + s),
                             round_to_int(projected[3 * n - 2]), wrap_sub(colour, s));
            }
        }

        draw_put_text(9, 9, "Enjoy this 3DCube", colour, 0);
        draw_end();
        screen_flip(1);
        runtime_delay(15);
    }

    ProgramEnd();
}
