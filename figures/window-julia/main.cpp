// Mathematical figures: window-julia
//
// The filled Julia set of z -> z * z + c, plotted pixel by pixel into a
// 512 x 512 window and plotted again every frame. Each pixel's colour is the
// fourth power of the number of steps (at most 128) that stayed within radius
// 2. A and Z zoom in and out, S and X move c up and down the imaginary axis,
// D and C along the real axis, the arrow keys pan, and Escape or the close box
// ends it. Keys are read from the system's asynchronous key state: one press
// acts once, and only the first pressed key in the order above acts a frame.

#include <cstdint>

#include "tinydesk/tinydesk.h"

using namespace tinydesk;
using win32::GetAsyncKeyState;

namespace {
// The view: zoom, the constant c = cr + ci i and the pan offsets.
float zoom;
float cr, ci;
float ox, oy;
constexpr float c_step = 0.001f;

int x, y;  // a column and a row of the view
int n;     // an escape count, 0 to 128

int N;     // the picture's width and height
int quit;  // set by Escape

// The colour of each escape count, worked out once: n to the fourth as
// math_pow gives it, rounded to an integer.
Colour colour_of[129];

// A pixel's start point has a real part that depends on x alone and an
// imaginary part that depends on y alone: the per-pixel formulas, worked out
// once a column and once a row each frame, give every pixel the same values.
double column_zr[512];
double row_zi[512];
std::int32_t counts[512 * 512];  // the escape counts, column by column
const EscapeRule julia_rule{EscapeStorage::f64, 128};

// Bit 0 of the answer: pressed since the previous query of that key.
bool pressed(int virtual_key) { return (GetAsyncKeyState(virtual_key) & 1) != 0; }
}  // namespace

int main() {
    ProgramStart();

    // Set-up: the screen facility is started but never opened; the picture
    // goes straight into the window.
    screen_init();
    zoom = 1.0f;
    cr = -0.72f;
    ci = 0.26015f;
    ox = 256.0f;
    oy = 256.0f;
    N = 512;
    for (n = 0; n <= 128; ++n) colour_of[n] = round_to_int(math_pow(static_cast<float>(n), 4.0f));
    // Without the window the frames draw nothing, and Escape still ends it.
    window_open(0, 0, 0, 512, 512, "julia set");

    for (;;) {
        // The whole picture, column by column, each column top to bottom.
        draw_begin(window_get_canvas(0));
        for (y = 0; y <= N - 1; ++y) row_zi[y] = (y - 256) / (zoom * 0.5 * 512) + (static_cast<double>(oy) - 256) * (1.0 / 512);
        for (x = 0; x <= N - 1; ++x) column_zr[x] = (x - 256) / (zoom * 0.5 * 512) + (static_cast<double>(ox) - 256) * (1.0 / 512);
        // Each column plotted as soon as its counts are in; the pixel's place
        // is held in locals, which stay in registers.
        escape_julia(julia_rule, {column_zr, N, row_zi, N}, cr, ci, counts, [](int first_column, int end_column) {
            for (int px = first_column; px <= end_column - 1; ++px) {
                const std::int32_t* const column_counts = counts + px * N;
                for (int py = 0; py <= N - 1; ++py) draw_set_pixel(px, py, colour_of[column_counts[py]]);
            }
        });
        draw_end();
        runtime_delay(20);

        // At most one key a frame: the keys after the first hit are not queried,
        // so their presses wait for a later frame.
        if (pressed(vk::a)) {
            zoom = zoom * 2.0;
        } else if (pressed(vk::z)) {
            zoom = zoom / 2.0;
        } else if (pressed(vk::s)) {
            ci = ci + static_cast<double>(c_step);
        } else if (pressed(vk::x)) {
            ci = ci - static_cast<double>(c_step);
        } else if (pressed(vk::d)) {
            cr = cr + static_cast<double>(c_step);
        } else if (pressed(vk::c)) {
            cr = cr - static_cast<double>(c_step);
        } else if (pressed(vk::right)) {
            ox = ox + 4.0 / zoom;
        } else if (pressed(vk::left)) {
            ox = ox - 4.0 / zoom;
        } else if (pressed(vk::up)) {
            oy = oy - 4.0 / zoom;
        } else if (pressed(vk::down)) {
            oy = oy + 4.0 / zoom;
        } else if (pressed(vk::escape)) {
            quit = 1;
        }

        if (quit == 1) break;
        if (event_poll() == event_close) break;
    }

    ProgramEnd();
}
