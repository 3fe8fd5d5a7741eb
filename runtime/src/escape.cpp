// Escape counts, column by column: the plain rule here, the vector paths in
// their own sources, the columns shared out among the cores.
#include "tinydesk/escape.h"

#include "escape_column.h"
#include "work_pool.h"

namespace tinydesk {

namespace {

// The plain rule, step by step.
template <EscapeStorage storage>
std::int32_t count_one(double zr, double zi, double cr, double ci, int limit) {
    std::int32_t count = 0;
    while (count < limit) {
        const double pr = zr, pi = zi;
        const double re = pr * pr - pi * pi + cr;
        const double im = pr * 2 * pi + ci;
        double size;
        if constexpr (storage == EscapeStorage::f64) {
            zr = re;
            zi = im;
            size = zr * zr + zi * zi;
        } else if constexpr (storage == EscapeStorage::f32) {
            zr = static_cast<float>(re);
            zi = static_cast<float>(im);
            size = zr * zr + zi * zi;
        } else {
            size = re * re + im * im;
            zr = static_cast<float>(re);
            zi = static_cast<float>(im);
        }
        if (size > 4.0) break;
        count = count + 1;
    }
    return count;
}

template <EscapeStorage storage, bool julia>
void columns_scalar(const EscapeColumns& grid, int limit, std::int32_t* out) {
    for (int x = 0; x < grid.columns; ++x) {
        for (int row = 0; row < grid.count; ++row, ++out) {
            if constexpr (julia) {
                *out = count_one<storage>(grid.column_re[x], grid.rows[row], grid.fixed_re, grid.fixed_im, limit);
            } else {
                *out = count_one<storage>(grid.fixed_re, grid.fixed_im, grid.column_re[x], grid.rows[row], limit);
            }
        }
    }
}

template <bool julia>
EscapeColumnsRoutine escape_columns_scalar(EscapeStorage storage) {
    switch (storage) {
        case EscapeStorage::f64: return columns_scalar<EscapeStorage::f64, julia>;
        case EscapeStorage::f32: return columns_scalar<EscapeStorage::f32, julia>;
        case EscapeStorage::f32_tested_before: break;
    }
    return columns_scalar<EscapeStorage::f32_tested_before, julia>;
}

// Asked before main, the processor's features must be read first.
const bool has_avx = (__builtin_cpu_init(), __builtin_cpu_supports("avx"));
const bool has_avx512 = (__builtin_cpu_init(), __builtin_cpu_supports("avx512f"));

EscapePath best_path() {
    if (has_avx512) return EscapePath::avx512;
    if (has_avx) return EscapePath::avx;
    return EscapePath::scalar;
}

EscapePath chosen = best_path();

EscapeColumnsRoutine routine(bool julia, EscapeStorage storage) {
    switch (chosen) {
        case EscapePath::avx512: return escape_columns_avx512(julia, storage);
        case EscapePath::avx: return escape_columns_avx(julia, storage);
        default: return julia ? escape_columns_scalar<true>(storage) : escape_columns_scalar<false>(storage);
    }
}

void escape_grid(bool julia, const EscapeRule& rule, const EscapeGrid& grid, double fixed_re, double fixed_im,
                 std::int32_t* counts) {
    if (grid.columns <= 0 || grid.rows <= 0) return;
    const EscapeColumnsRoutine count_columns = routine(julia, rule.storage);
    share_out(grid.columns, [&](int first, int end) {
        const EscapeColumns run{grid.column_re + first, end - first, grid.row_im, grid.rows, fixed_re, fixed_im};
        count_columns(run, rule.limit, counts + static_cast<std::size_t>(first) * grid.rows);
    });
}

}  // namespace

void escape_julia(const EscapeRule& rule, const EscapeGrid& grid, double cr, double ci, std::int32_t* counts) {
    escape_grid(true, rule, grid, cr, ci, counts);
}

void escape_mandelbrot(const EscapeRule& rule, const EscapeGrid& grid, double start_re, double start_im,
                       std::int32_t* counts) {
    escape_grid(false, rule, grid, start_re, start_im, counts);
}

void escape_use_path(EscapePath path) {
    if (path == EscapePath::best) path = best_path();
    if (path == EscapePath::avx512 && !has_avx512) path = EscapePath::avx;
    if (path == EscapePath::avx && !has_avx) path = EscapePath::scalar;
    chosen = path;
}

EscapePath escape_path_in_use() { return chosen; }

}  // namespace tinydesk
