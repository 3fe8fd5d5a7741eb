// Pixel effects: additive-swirl
//
// 32,768 particles move along trigonometric orbits and add a colour each
// straight into the pixel words of an 800 x 600 windowed screen, so where
// they crowd the picture grows brighter, a colour byte that passes 255
// carrying into the next. Every 6 seconds a new scene starts: all particles
// get new random start values and the swirl grows again from a faint blob
// at the centre. Closing the window ends it.

#include <cmath>
#include <cstdint>
#include <cstring>

#include "tinydesk/tinydesk.h"

using namespace tinydesk;

namespace {
constexpr int W = 800, H = 600;      // window and screen; W also bounds the start values
constexpr int particles = 32768;
constexpr int scene_ms = 6000;
// f32 constants, held as the doubles they widen to.
constexpr double scale = 1.2f;
constexpr double centre_x = 400.0f, centre_y = 300.0f;

Array<float> P;     // rows u, v and k of particle n in column n
int d;              // the scene's divisor, 1 to 101
std::int32_t next;  // the tick count at which the next scene is due
std::int32_t now;   // the frame's tick count
bool scene_start;
bool any_scene;     // whether a scene has started yet
int n;
float u, v;         // the particle's values at the frame's start
float r;            // the length of (u, v)
float s;            // the particle's size
int a, b;           // a scene's start values
int X, Y;           // the particle's pixel
int c;              // its brightness
std::uint8_t* buffer;
int pitch;
}  // namespace

int main() {
    ProgramStart();

    // Set-up: the particle table, a window at (0, 0) and an unstretched screen inside.
    if (runtime_array_alloc_multi(P, 3, particles) == 0) ProgramEnd();
    screen_init();
    if (window_open(0, 0, 0, W, H, "") == 0) ProgramEnd();
    if (screen_open_windowed(window_get_handle(0), 0, 0, W, H, 0, 0, 0) == 0) ProgramEnd();

    // Frame loop: one event, the particles, flip, clear, sleep.
    for (;;) {
        if (event_poll() == event_close) break;
        draw_begin(screen_get_canvas());
        buffer = draw_get_pixel_buffer();
        pitch = draw_get_row_pitch();
        // The writes are whole 4-byte words: on a back buffer of any other depth, none.
        if (screen_get_depth() != 32) buffer = nullptr;

        now = static_cast<std::int32_t>(win32::GetTickCount());
        if (!any_scene || now > next) {
            any_scene = true;
            scene_start = true;
            d = random_int(100) + 1;
            next = wrap_add(now, scene_ms);
        }

        for (n = 1; n <= particles; n++) {
            if (scene_start) {
                a = random_int(W) + 1;
                P(0, n) = static_cast<float>(a);
                b = random_int(W) + 1;
                P(1, n) = static_cast<float>(b);
                P(2, n) = static_cast<float>(1 / std::sqrt(static_cast<double>(a * a + b * b)));
            }
            u = P(0, n);
            v = P(1, n);
            r = static_cast<float>(std::sqrt(static_cast<double>(u) * u + static_cast<double>(v) * v));
            s = static_cast<float>(static_cast<double>(P(2, n)) * r * scale);
            X = round_to_int((std::sin(static_cast<double>(u)) + std::cos(static_cast<double>(v))) * s + centre_x);
            Y = round_to_int((std::cos(static_cast<double>(u)) - std::sin(static_cast<double>(v))) * s + centre_y);
            // From this frame's X, Y and r: the pixel above used the values before.
            P(0, n) = static_cast<float>(P(0, n) + static_cast<double>(X) / d);
            P(1, n) = static_cast<float>(P(1, n) + static_cast<double>(Y) / d);
            P(2, n) = static_cast<float>(P(2, n) + 1 / static_cast<double>(r));
            // A NaN or overflowing position is -2147483648 and fails here.
            if (X > 1 && Y > 1 && X < W && Y < H && buffer != nullptr) {
                c = round_to_int(s);
                // The whole word: blue carries into green, green into red, red into the fourth byte.
                std::uint8_t* word = buffer + 4 * X + static_cast<std::ptrdiff_t>(Y) * pitch;
                std::uint32_t pixel;
                std::memcpy(&pixel, word, 4);
                pixel += static_cast<std::uint32_t>(draw_rgb(c, round_to_int(c * 0.4), round_to_int(c * 0.2)));
                std::memcpy(word, &pixel, 4);
            }
        }
        scene_start = false;

        draw_end();
        screen_flip(1);
        screen_clear(0);
        runtime_delay(20);
    }

    ProgramEnd();
}
