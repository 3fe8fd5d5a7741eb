// The floor of tangent-tone's synthesis: its 6,614,999 words need one tan
// each and the second phase's words one sin each, from the C library. The
// whole program (bench/programs.txt) is measured against this.
#include <benchmark/benchmark.h>

#include <cmath>

namespace {
constexpr int N = 13'230'000;

void sin_and_tan_calls(benchmark::State& state) {
    for (auto _ : state) {
        double sum = 0;
        for (int i = 0; i < N / 9; i += 2) sum += std::tan(static_cast<double>(i));
        for (int i = N / 9; i < N - 2; i += 2) {
            sum += std::sin(static_cast<double>(i % 700));
            sum += std::tan(3.0 * i);
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(sin_and_tan_calls)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
