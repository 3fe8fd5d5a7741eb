// Escape-time iterations a second: the fullscreen-julia view of 800 x 600
// f32 points, on one core (a column at a time) and on every core (the whole
// grid at once), for each vector path this processor has.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "tinydesk/escape.h"
#include "tinydesk/program.h"

using namespace tinydesk;

const ProgramDescription tinydesk::program_description{"escape_bench", "bench", DrawingVariant::none};

namespace {
constexpr int columns = 800, rows = 600;

struct View {
    std::vector<double> column_re, row_im;
    View() : column_re(columns), row_im(rows) {
        for (int x = 0; x < columns; ++x) column_re[x] = static_cast<float>((x - 400) / 400.0);
        for (int y = 0; y < rows; ++y) row_im[y] = static_cast<float>((y - 300) / 300.0);
    }
};

const EscapeRule rule{EscapeStorage::f32, 128};

void julia(benchmark::State& state) {
    escape_use_path(static_cast<EscapePath>(state.range(0)));
    const bool every_core = state.range(1) != 0;
    View view;
    std::vector<std::int32_t> counts(columns * rows);
    for (auto _ : state) {
        if (every_core) {
            escape_julia(rule, {view.column_re.data(), columns, view.row_im.data(), rows}, -0.72f, 0.26015f, counts.data());
        } else {
            for (int x = 0; x < columns; ++x)
                escape_julia(rule, {&view.column_re[x], 1, view.row_im.data(), rows}, -0.72f, 0.26015f, &counts[x * rows]);
        }
        benchmark::DoNotOptimize(counts.data());
    }
    std::int64_t steps = 0;
    for (const std::int32_t count : counts) steps += count + (count < 128);  // the escaping step counts too
    state.counters["iterations/s"] = benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kIsIterationInvariantRate);
    state.SetLabel(escape_path_in_use() == EscapePath::avx512 ? "avx512" : escape_path_in_use() == EscapePath::avx ? "avx" : "scalar");
    escape_use_path(EscapePath::best);
}
}  // namespace

// (path, every core): scalar 1, avx 2, avx512 3.
BENCHMARK(julia)->Args({1, 0})->Args({2, 0})->Args({3, 0})->Args({0, 1})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
