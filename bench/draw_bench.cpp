// The drawing primitives on a 1024 x 768 picture.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "ending.h"
#include "tinydesk/tinydesk.h"

using namespace tinydesk;

// Times the drawing calls one by one on an in-memory picture. Each benchmark first calls
// open_canvas, which selects the drawing variant and opens picture 0 for drawing, then derives
// places and colours from a running counter, so each run repeats the same sequence. The iteration
// count set at the end turns the time into calls a second.
const ProgramDescription tinydesk::program_description{"draw_bench", "bench", DrawingVariant::context};

namespace {
void open_canvas(DrawingVariant variant) {
    static bool started = false;
    if (!started) {
        // Set before ProgramStart, and once only: the library may enter a benchmark function
        // several times while settling its iteration count.
        setenv("TINYDESK_BACKEND", "headless", 1);
        ProgramStart();
        started = true;
    }
    draw_select_variant(variant);
    image_create(0, 1024, 768, 32);
    draw_begin(image_get_canvas(0));
}

void set_pixel(benchmark::State& state) {
    open_canvas(DrawingVariant::context);
    int i = 0;
    for (auto _ : state) {
        draw_set_pixel(i % 1024, (i / 1024) % 768, i);
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}

void box_16(benchmark::State& state) {
    open_canvas(DrawingVariant::context);
    int i = 0;
    for (auto _ : state) {
        // The largest remainders, 999 and 749, end a box at 1015 and 765, still inside the
        // picture.
        draw_box((i * 37) % 1000, (i * 91) % 750, 16, 16, i);
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}

void circle(benchmark::State& state) {
    open_canvas(static_cast<DrawingVariant>(state.range(1)));
    const int radius = static_cast<int>(state.range(0));
    int i = 0;
    for (auto _ : state) {
        draw_circle((i * 37) % 1024, (i * 91) % 768, radius, i);
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}

// Discs of radius 1 (2 x 2 in the single-state variant) down each column of a
// 320 x 200 picture in turn, as melting-discs paints its pass.
void small_discs(benchmark::State& state) {
    open_canvas(DrawingVariant::single_state);
    // Replaces picture 0 from open_canvas, so drawing has to be opened again on the new canvas.
    image_create(0, 320, 200, 32);
    draw_begin(image_get_canvas(0));
    int x = 2, y = 2;
    for (auto _ : state) {
        draw_circle(x, y, 1, x + y);
        if (++y > 199) {
            y = 2;
            if (++x > 319) x = 2;
        }
    }
    state.SetItemsProcessed(state.iterations());
}

void line_500(benchmark::State& state) {
    open_canvas(DrawingVariant::single_state);
    int i = 0;
    for (auto _ : state) {
        // Starts run from -200 to 823, so lines are cut at either side: at i = 0 only 300 of the
        // 500 pixels are inside.
        draw_line((i * 37) % 1024 - 200, i % 768, 500, 0, i);
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}

// Long segments that mostly lie outside the picture, as in line-swirl.
void segment_clipped(benchmark::State& state) {
    open_canvas(DrawingVariant::context);
    int i = 0;
    for (auto _ : state) {
        const int x = (i * 37) % 1024, y = (i * 91) % 768;
        // Each end offset lies between -1000 and 1000: i = 100 goes from (628, 652) to (928,
        // 1352), leaving through the bottom.
        draw_segment(x, y, x + ((i * 13) % 2001) - 1000, y + ((i * 17) % 2001) - 1000, i);
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}
}  // namespace

BENCHMARK(set_pixel);
BENCHMARK(box_16);
// Radius, then variant. Radius 1536 exceeds the picture's 1280 diagonal, so each such disc covers
// it whole.
BENCHMARK(circle)->Args({1, 1})->Args({10, 0})->Args({10, 1})->Args({128, 0})->Args({1536, 0});
BENCHMARK(small_discs);
BENCHMARK(line_500);
BENCHMARK(segment_clipped);
BENCHMARK_MAIN();
