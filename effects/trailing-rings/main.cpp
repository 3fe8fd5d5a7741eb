// Pixel effects: trailing-rings
//
// A ring of six red discs wanders about the middle of a 400 x 400 window,
// turns, and swells and shrinks, followed by a trail of its 29 previous
// positions in ever darker red. Every 99 frames it takes new random speeds
// and a new random target radius, which the radius then glides to. Closing
// the window ends it.

#include <cmath>
#include <cstdint>

#include "tinydesk/tinydesk.h"

using namespace tinydesk;

namespace {
// f32 constants, held as the doubles they widen to.
constexpr double thousandth = 0.001f;
constexpr double degree = 0.017453292f;

int n;            // 99: the trail arrays' bound, the top speed, the period, the glide's divisor
int size;         // the window's and the screen's width and height
float R;          // the ring's radius before rounding
float dR;         // the radius change spread over the period
int counter;      // frames since the period began
int sa, sb, sc;   // the period's speeds
float a, b, c;    // a and b steer the path, c turns the ring
Array<int> X, Y, RR;  // the trail: centres and rounded radii, element 0 this frame's
Array<float> A;       // and the ring's turn
int g, deg;       // trail step, degrees round the ring
float u;          // one disc's angle on its ring
constexpr float w = 0.017453292f;  // one degree: its sine and cosine never change
}  // namespace

int main() {
    ProgramStart();

    // Set-up: the trail, a centred 400 x 400 window and its screen.
    n = 99;
    if (runtime_array_alloc(X, n) == 0 || runtime_array_alloc(Y, n) == 0 || runtime_array_alloc(A, n) == 0 ||
        runtime_array_alloc(RR, n) == 0) {
        ProgramEnd();
    }
    size = 400;
    screen_init();
    if (window_open(0, 0, 0, 400, 400, "", 0x00C80001) == 0) ProgramEnd();
    R = 20.0f;
    // So that the first frame starts a period.
    counter = n;
    if (screen_open_windowed(window_get_handle(0), 0, 0, 400, 400, 1, 0, 0) == 0) ProgramEnd();

    // Frame loop: one event, the trail of rings, flip, sleep.
    for (;;) {
        if (event_poll() == event_close) break;
        screen_clear(0);
        draw_begin(screen_get_canvas());

        // A new period: new speeds and a new target radius from 0 to 50.
        if (counter == n) {
            sa = random_int(99);
            sb = random_int(99);
            sc = random_int(99);
            dR = static_cast<float>(static_cast<double>(R) - random_int(50));
            counter = 0;
        }
        counter = counter + 1;

        a = static_cast<float>(a + sa * thousandth);
        b = static_cast<float>(b + sb * thousandth);
        c = static_cast<float>(c + sc * thousandth);
        // The radius reaches the target in the period's last frame.
        R = static_cast<float>(R - static_cast<double>(dR) / n);

        X[0] = round_to_int((std::sin(static_cast<double>(a)) + std::cos(static_cast<double>(b))) * 30.0 + size / 2.0);
        Y[0] = round_to_int((std::sin(static_cast<double>(b)) + std::cos(static_cast<double>(a))) * 30.0 + size / 2.0);
        A[0] = c;
        RR[0] = round_to_int(R);

        // Oldest step first, so the newest lies on top; element 0 shows as element 1.
        for (g = 30; g != 0; g--) {
            X[g] = X[g - 1];
            Y[g] = Y[g - 1];
            A[g] = A[g - 1];
            RR[g] = RR[g - 1];
            for (deg = 0; deg < 360; deg += 60) {
                u = static_cast<float>(deg * degree + A[g]);
                draw_circle(round_to_int((std::sin(static_cast<double>(u)) + std::cos(static_cast<double>(w))) * RR[g] + X[g]),
                            round_to_int((std::sin(static_cast<double>(w)) + std::cos(static_cast<double>(u))) * RR[g] + Y[g]),
                            10, 255 - 8 * g);
            }
        }

        draw_end();
        screen_flip(1);
        runtime_delay(20);
    }

    ProgramEnd();
}
