// Mathematical figures: peasant-multiply
//
// One Russian peasant multiplication of two random numbers from 0 to 999,
// worked slowly in a 300 x 300 window: the sum and its product as a heading,
// then row by row the doubled number beside the halved one until the halved
// one reaches 0, then every row whose halved number is even blanked out, and
// last the product under a rule with a double underline. The picture is drawn
// once; then the program waits for the window to be closed.

#include <cstdint>

#include "tinydesk/tinydesk.h"

using namespace tinydesk;

namespace {
Array<std::int32_t> A;  // the doubled column
Array<std::int32_t> B;  // the halved column
std::int32_t n;         // the arrays' upper bound, then the number of rows
std::int32_t i;         // the row being written, then the result text's width
std::int32_t k;         // the row being tested in the blanking pass
Colour white;
Text S;         // the heading, later the result line
Text TA, TB;    // the two numbers of the current row
}  // namespace

int main() {
    ProgramStart();

    // Set-up: the window, the two columns, the two numbers, the one drawing.
    if (window_open(0, 0, 0, 300, 300, "Russian Peasant Multiplication", 0x00C80001) == 0) ProgramEnd();
    n = 15;
    if (runtime_array_alloc(A, n) == 0 || runtime_array_alloc(B, n) == 0) ProgramEnd();
    A[0] = random_int(999);
    B[0] = random_int(999);
    draw_begin(window_get_canvas(0));

    // A white background, text without boxes behind the letters.
    draw_set_mode(1);
    white = 0xFFFFFF;
    draw_flood_fill(0, 0, -1, white);

    // The heading: the whole sum and its product, and a rule under it.
    S = text_from_int(A[0]) + " \xD7 " + text_from_int(B[0]) + "  = " + text_from_int(math_mul64(A[0], B[0]));
    draw_put_text(5, 5, S);
    draw_line(5, 25, 290, 0);

    // The rows, doubling on the left and halving on the right, until 0.
    i = 0;
    while (B[i] > 0) {
        TA = text_from_int(A[i]);
        TB = text_from_int(B[i]);
        A[i + 1] = A[i] + A[i];
        draw_put_text(5, 30 + 20 * i, TA);
        draw_put_text(105, 30 + 20 * i, TB);
        B[i + 1] = math_to_int(B[i] / 2.0);
        i = i + 1;
        runtime_delay(250);
    }
    n = i;
    runtime_delay(1000);

    // Blank every row whose halved number is even: its last binary digit is 0.
    // The pass includes the empty row n, where the result goes.
    for (k = 0; k <= n; ++k) {
        if (text_equal(text_right(text_bin(B[k]), 1), "0")) {
            runtime_delay(400);
            draw_box(5, 30 + 20 * k, 300, 20, white);
        }
    }

    // The result under a rule, underlined twice as wide as its text.
    S = "= " + text_from_int(math_mul64(A[0], B[0]));
    draw_put_text(5, 40 + 20 * n, S);
    draw_line(5, 35 + 20 * n, 290, 0);
    i = draw_measure_text(S);
    draw_line(5, 60 + 20 * n, i, 0);
    draw_line(5, 62 + 20 * n, i, 0);
    draw_end();

    // The picture stays until the window is closed.
    while (event_wait() != event_close) {
    }

    ProgramEnd();
}
