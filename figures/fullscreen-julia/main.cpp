// Mathematical figures: fullscreen-julia
//
// The filled Julia set of z -> z * z + c on an 800 x 600 full screen, in
// single precision, plotted again only after a key has changed the view. Each
// pixel's colour is the fourth power of the number of steps (at most 128)
// that stayed within radius 2, written straight into the screen's buffer. A
// and Z zoom in and out, S and X move c up and down the imaginary axis, D and
// C along the real axis, the arrow keys pan; a held key acts on every pass,
// and only the first pressed key in that order acts. Escape ends it.

#include <immintrin.h>

#include "tinydesk/tinydesk.h"

using namespace tinydesk;

namespace {
// The view: zoom, the constant c = cr + ci i and the pan offsets.
float zoom;
float cr, ci;
float ox, oy;
constexpr float c_step = 0.001f;

int x, y;       // the pixel being plotted
int n;          // its escape count, 0 to 128
Colour colour;

int W, H;    // the picture's size
int W2, H2;  // and its halves
int redraw;  // set by every key action
int quit;    // set by Escape
// The scales and offsets of the pixels, worked out at the start of each redraw.
float sx, sy, offx, offy;

// The colour of each escape count, worked out once: n to the fourth as
// math_pow gives it, rounded to an integer.
Colour colour_of[129];

// A pixel's start point has a real part that depends on x alone and an
// imaginary part that depends on y alone: the per-pixel formulas, worked out
// once a column and once a row each redraw, give every pixel the same values.
float column_zr;
float row_zi[600];
int counts[600];  // the escape counts of column x

// The escape count of the point (zr, zi), z in single precision.
int escape_count(float zr, float zi) {
    float pr, pi;  // the previous point
    int count = 0;
    while (count <= 127) {
        pr = zr;
        pi = zi;
        zr = static_cast<double>(pr) * pr - static_cast<double>(pi) * pi + cr;
        zi = static_cast<double>(pr) * 2 * pi + ci;
        // A NaN sum is not greater than 4 and keeps counting.
        if (static_cast<double>(zr) * zr + static_cast<double>(zi) * zi > 4.0) break;
        count = count + 1;
    }
    return count;
}

// Four rows of the column, one to each lane of a vector; the points are
// single-precision values held in double lanes.
struct Batch {
    __m256d zr, zi;  // the current points
    __m256d n;       // the escape counts so far
    __m256d going;   // all ones in the lanes that have not yet left radius 2
    int steps;       // steps taken, at most 128
    int top;         // the first of the four rows; -1 when there are no more
};

__attribute__((target("avx"))) inline void start_batch(Batch& batch, int& next_row) {
    batch.top = next_row < H ? next_row : -1;
    if (batch.top < 0) return;
    next_row += 4;
    batch.zr = _mm256_set1_pd(column_zr);
    batch.zi = _mm256_cvtps_pd(_mm_loadu_ps(row_zi + batch.top));
    batch.n = _mm256_setzero_pd();
    batch.going = _mm256_castsi256_pd(_mm256_set1_epi64x(-1));
    batch.steps = 0;
}

// Stores double lanes as f32, as assigning them to a float variable does.
__attribute__((target("avx"))) inline __m256d as_f32(__m256d value) { return _mm256_cvtps_pd(_mm256_cvtpd_ps(value)); }

// One step of escape_count in every lane: the same IEEE double operations
// in the same order, with the same rounding to f32, so each lane counts
// exactly as escape_count does. A lane that has left radius 2 computes on
// harmlessly and counts no more.
__attribute__((target("avx"))) inline void step_batch(Batch& batch, __m256d c_r, __m256d c_i) {
    const __m256d pr = batch.zr, pi = batch.zi;
    batch.zr = as_f32(_mm256_add_pd(_mm256_sub_pd(_mm256_mul_pd(pr, pr), _mm256_mul_pd(pi, pi)), c_r));
    batch.zi = as_f32(_mm256_add_pd(_mm256_mul_pd(_mm256_mul_pd(pr, _mm256_set1_pd(2.0)), pi), c_i));
    const __m256d size = _mm256_add_pd(_mm256_mul_pd(batch.zr, batch.zr), _mm256_mul_pd(batch.zi, batch.zi));
    batch.going = _mm256_andnot_pd(_mm256_cmp_pd(size, _mm256_set1_pd(4.0), _CMP_GT_OQ), batch.going);
    batch.n = _mm256_add_pd(batch.n, _mm256_and_pd(batch.going, _mm256_set1_pd(1.0)));
    batch.steps = batch.steps + 1;
}

// Column x's counts, four batches at a time: one batch's steps wait on each
// other, four independent ones keep the processor busy. A batch whose lanes
// are all done takes the next four rows.
__attribute__((target("avx"))) void column_counts_avx() {
    const __m256d c_r = _mm256_set1_pd(cr), c_i = _mm256_set1_pd(ci);
    Batch batches[4];
    int next_row = 0;
#pragma GCC unroll 4
    for (Batch& batch : batches) start_batch(batch, next_row);
    for (;;) {
        int busy = 0;
#pragma GCC unroll 4
        for (Batch& batch : batches) {
            if (batch.top < 0) continue;
            busy = 1;
            step_batch(batch, c_r, c_i);
            if (batch.steps == 128 || _mm256_movemask_pd(batch.going) == 0) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(counts + batch.top), _mm256_cvtpd_epi32(batch.n));
                start_batch(batch, next_row);
            }
        }
        if (busy == 0) break;
    }
}

// Asked before main, the processor's features must be read first.
const bool have_avx = (__builtin_cpu_init(), __builtin_cpu_supports("avx"));

void column_counts() {
    if (have_avx) {
        column_counts_avx();
        return;
    }
    for (int row = 0; row <= H - 1; ++row) counts[row] = escape_count(column_zr, row_zi[row]);
}
}  // namespace

int main() {
    ProgramStart();

    // Set-up: the view at start, then the full screen.
    screen_init();
    keyboard_init();
    zoom = 1.0f;
    cr = -0.72f;
    ci = 0.26015f;
    W = 800;
    H = 600;
    W2 = W / 2;
    H2 = H / 2;
    ox = static_cast<float>(W2);
    oy = static_cast<float>(H2);
    for (n = 0; n <= 128; ++n) colour_of[n] = round_to_int(math_pow(static_cast<float>(n), 4.0f));
    // Without the screen there is nothing to show and no Escape to read.
    if (screen_open(800, 600, 32, "") == 0) ProgramEnd();
    redraw = 1;

    for (;;) {
        keyboard_examine();

        if (redraw == 1) {
            sx = zoom * 400.0;
            sy = zoom * 300.0;
            offx = (static_cast<double>(ox) - 400) * (1.0 / 800);
            offy = (static_cast<double>(oy) - 300) * (1.0 / 600);
            draw_begin(screen_get_canvas());
            for (y = 0; y <= H - 1; ++y) row_zi[y] = (y - H2) / static_cast<double>(sy) + offy;
            // Column by column, each column top to bottom.
            for (x = 0; x <= W - 1; ++x) {
                column_zr = (x - W2) / static_cast<double>(sx) + offx;
                column_counts();
                for (y = 0; y <= H - 1; ++y) {
                    n = counts[y];
                    colour = colour_of[n];
                    draw_set_pixel(x, y, colour);
                }
            }
            draw_end();
            screen_flip(1);
            screen_clear(0);
            redraw = 0;
        }

        win32::Sleep(5);

        // At most one key a pass, for the state this pass's examination read.
        if (keyboard_is_down(scancode::a)) {
            zoom = zoom * 2.0;
            redraw = 1;
        } else if (keyboard_is_down(scancode::z)) {
            zoom = zoom / 2.0;
            redraw = 1;
        } else if (keyboard_is_down(scancode::s)) {
            ci = ci + static_cast<double>(c_step);
            redraw = 1;
        } else if (keyboard_is_down(scancode::x)) {
            ci = ci - static_cast<double>(c_step);
            redraw = 1;
        } else if (keyboard_is_down(scancode::d)) {
            cr = cr + static_cast<double>(c_step);
            redraw = 1;
        } else if (keyboard_is_down(scancode::c)) {
            cr = cr - static_cast<double>(c_step);
            redraw = 1;
        } else if (keyboard_is_down(scancode::right)) {
            ox = ox + 4.0 / zoom;
            redraw = 1;
        } else if (keyboard_is_down(scancode::left)) {
            ox = ox - 4.0 / zoom;
            redraw = 1;
        } else if (keyboard_is_down(scancode::up)) {
            oy = oy - 4.0 / zoom;
            redraw = 1;
        } else if (keyboard_is_down(scancode::down)) {
            oy = oy + 4.0 / zoom;
            redraw = 1;
        } else if (keyboard_is_down(scancode::escape)) {
            quit = 1;
            redraw = 1;
        }

        if (quit == 1) break;
    }

    ProgramEnd();
}
