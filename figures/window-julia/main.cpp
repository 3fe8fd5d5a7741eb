// Mathematical figures: window-julia
//
// The filled Julia set of z -> z * z + c, plotted pixel by pixel into a
// 512 x 512 window and plotted again every frame. Each pixel's colour is the
// fourth power of the number of steps (at most 128) that stayed within radius
// 2. A and Z zoom in and out, S and X move c up and down the imaginary axis,
// D and C along the real axis, the arrow keys pan, and Escape or the close box
// ends it. Keys are read from the system's asynchronous key state: one press
// acts once, and only the first pressed key in the order above acts a frame.

#include <immintrin.h>

#include "tinydesk/tinydesk.h"

using namespace tinydesk;
using win32::GetAsyncKeyState;

namespace {
// The view: zoom, the constant c = cr + ci i and the pan offsets.
float zoom;
float cr, ci;
float ox, oy;
constexpr float c_step = 0.001f;

int x, y;       // the pixel being plotted
int n;          // its escape count, 0 to 128
Colour colour;

int N;     // the picture's width and height
int quit;  // set by Escape

// The colour of each escape count, worked out once: n to the fourth as
// math_pow gives it, rounded to an integer.
Colour colour_of[129];

// A pixel's start point has a real part that depends on x alone and an
// imaginary part that depends on y alone: the per-pixel formulas, worked out
// once a column and once a row each frame, give every pixel the same values.
double column_zr;
double row_zi[512];
int counts[512];  // the escape counts of column x

// The escape count of the point (zr, zi), z in double precision.
int escape_count(double zr, double zi) {
    double pr, pi;  // the previous point
    int count = 0;
    while (count <= 127) {
        pr = zr;
        pi = zi;
        zr = pr * pr - pi * pi + cr;
        zi = pr * 2 * pi + ci;
        // A NaN sum is not greater than 4 and keeps counting.
        if (zr * zr + zi * zi > 4.0) break;
        count = count + 1;
    }
    return count;
}

// Four rows of the column, one to each lane of a vector.
struct Batch {
    __m256d zr, zi;  // the current points
    __m256d n;       // the escape counts so far
    __m256d going;   // all ones in the lanes that have not yet left radius 2
    int steps;       // steps taken, at most 128
    int top;         // the first of the four rows; -1 when there are no more
};

__attribute__((target("avx"))) inline void start_batch(Batch& batch, int& next_row) {
    batch.top = next_row < N ? next_row : -1;
    if (batch.top < 0) return;
    next_row += 4;
    batch.zr = _mm256_set1_pd(column_zr);
    batch.zi = _mm256_loadu_pd(row_zi + batch.top);
    batch.n = _mm256_setzero_pd();
    batch.going = _mm256_castsi256_pd(_mm256_set1_epi64x(-1));
    batch.steps = 0;
}

// One step of escape_count in every lane: the same IEEE double operations
// in the same order, so each lane counts exactly as escape_count does. A lane
// that has left radius 2 computes on harmlessly and counts no more.
__attribute__((target("avx"))) inline void step_batch(Batch& batch, __m256d c_r, __m256d c_i) {
    const __m256d pr = batch.zr, pi = batch.zi;
    batch.zr = _mm256_add_pd(_mm256_sub_pd(_mm256_mul_pd(pr, pr), _mm256_mul_pd(pi, pi)), c_r);
    batch.zi = _mm256_add_pd(_mm256_mul_pd(_mm256_mul_pd(pr, _mm256_set1_pd(2.0)), pi), c_i);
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
    for (int row = 0; row <= N - 1; ++row) counts[row] = escape_count(column_zr, row_zi[row]);
}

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
        for (x = 0; x <= N - 1; ++x) {
            column_zr = (x - 256) / (zoom * 0.5 * 512) + (static_cast<double>(ox) - 256) * (1.0 / 512);
            column_counts();
            for (y = 0; y <= N - 1; ++y) {
                n = counts[y];
                colour = colour_of[n];
                draw_set_pixel(x, y, colour);
            }
        }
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
