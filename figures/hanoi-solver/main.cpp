// Mathematical figures: hanoi-solver
//
// The Towers of Hanoi for 12 discs, solved by itself and shown move by move
// on an 800 x 680 windowed screen. No recursion and no search: the pegs of
// each move follow from the bits of the move's number. Every move is drawn
// as three pegs and their discs in filled boxes, then held for 300 ms; after
// the 4095th move, with the whole tower on the right-hand peg, it ends by
// itself. Closing the window ends it sooner.

#include <cstdint>

#include "tinydesk/tinydesk.h"

using namespace tinydesk;

namespace {
std::int32_t n;        // the number of discs
std::int32_t pause;    // the pause after each move, in ms
std::int32_t h;        // the height of one level
std::int32_t spacing;  // the distance between the pegs
Colour base;           // the colour of the pegs' bases; the rods take base + 23
Array<std::int32_t> P;  // the move rule's pegs to the pegs shown
Array<std::int32_t> T;  // the number of discs on each peg
Array<std::int32_t> S;  // S(p, l): the disc at level l of peg p
Array<std::int32_t> L;  // L(d): the peg of disc d
Array<std::int32_t> F;  // F(d): the level of disc d
Array<std::int32_t> C;  // C(d): the inset of disc d on each side
std::int64_t k;         // the move counter
std::int32_t from, to;  // the pegs of the current move
std::int32_t j;         // the level it lands on
std::int32_t d;         // the disc it moves
std::int32_t p, e;      // drawing: the peg and the disc being drawn
std::int32_t w, x0, y0;
Handle handle;
}  // namespace

int main() {
    ProgramStart();

    // Set-up: the window at the screen's corner, the screen, the arrays.
    n = 12;
    pause = 300;
    screen_init();
    if (window_open(0, 0, 0, 800, 680, "") == 0) ProgramEnd();
    if (runtime_array_alloc(P, 2) == 0 || runtime_array_alloc(T, 2) == 0) ProgramEnd();
    T[0] = n;
    handle = window_get_handle(0);
    if (screen_open_windowed(handle, 0, 0, 800, 680, 0, 0, 0) == 0) ProgramEnd();
    if (runtime_array_alloc(C, n) == 0 || runtime_array_alloc(L, n) == 0 || runtime_array_alloc_multi(S, 2, n - 1) == 0 ||
        runtime_array_alloc(F, n) == 0)
        ProgramEnd();
    for (d = 1; d <= n; ++d) {
        C[d] = (d - 1) * (124 / n);
        S(0, d - 1) = d;
        F[d] = d - 1;
    }
    // The map makes the tower travel from peg 0 to peg 2 for odd and even n alike.
    P[0] = 0;
    P[1] = n % 2 == 0 ? 2 : 1;
    P[2] = n % 2 == 0 ? 1 : 2;
    k = 1;
    h = n > 20 ? 640 / n : 30;
    spacing = 260;
    base = 0x004646;

    // One pass per move: make it, draw the position, hold it.
    for (;;) {
        from = P[static_cast<long>(math_mod64(k & (k - 1), 3))];
        to = P[static_cast<long>(math_mod64((k | (k - 1)) + 1, 3))];
        j = T[to];
        d = S(from, T[from] - 1);
        S(to, j) = d;
        L[d] = to;
        F[d] = j;
        T[from] = T[from] - 1;
        T[to] = T[to] + 1;

        screen_clear(0);
        draw_begin(screen_get_canvas());
        for (p = 0; p <= 2; ++p) {
            draw_box(spacing * p + 6, 672, 257, 4, base);
            draw_box(spacing * p + 134, 672, 2, -h * n - 4, base + 23);
        }
        // Discs after the rods, so that they cover them.
        for (e = 1; e <= n; ++e) {
            w = C[e];
            x0 = spacing * L[e];
            y0 = h * F[e];
            draw_box(x0 + w + 10, 671 - y0, 250 - 2 * w, 1 - h, 182);
            draw_box(x0 + w + 12, 669 - y0, 246 - 2 * w, 5 - h, 234);
        }
        draw_end();
        screen_flip(1);
        runtime_delay(pause);

        k = k + 1;
        if (event_poll() == event_close) break;
        if (k > math_shl64(1, n) - 1) break;
    }

    ProgramEnd();
}
