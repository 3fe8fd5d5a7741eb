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

template <EscapeStorage storage>
void column_scalar(const EscapeColumn& column, int limit, std::int32_t* out) {
    for (int row = 0; row < column.count; ++row) {
        if (column.julia) {
            out[row] = count_one<storage>(column.column_re, column.rows[row], column.fixed_re, column.fixed_im, limit);
        } else {
            out[row] = count_one<storage>(column.fixed_re, column.fixed_im, column.column_re, column.rows[row], limit);
        }
    }
}

EscapeColumnRoutine escape_column_scalar(EscapeStorage storage) {
    switch (storage) {
        case EscapeStorage::f64: return column_scalar<EscapeStorage::f64>;
        case EscapeStorage::f32: return column_scalar<EscapeStorage::f32>;
        case EscapeStorage::f32_tested_before: break;
    }
    return column_scalar<EscapeStorage::f32_tested_before>;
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

EscapeColumnRoutine routine(EscapeStorage storage) {
    switch (chosen) {
        case EscapePath::avx512: return escape_column_avx512(storage);
        case EscapePath::avx: return escape_column_avx(storage);
        default: return escape_column_scalar(storage);
    }
}

void escape_grid(bool julia, const EscapeRule& rule, const EscapeGrid& grid, double fixed_re, double fixed_im,
                 std::int32_t* counts) {
    if (grid.columns <= 0 || grid.rows <= 0) return;
    const EscapeColumnRoutine column_counts = routine(rule.storage);
    share_out(grid.columns, [&](int first, int end) {
        for (int x = first; x < end; ++x) {
            const EscapeColumn column{julia, grid.column_re[x], grid.row_im, grid.rows, fixed_re, fixed_im};
            column_counts(column, rule.limit, counts + static_cast<std::size_t>(x) * grid.rows);
        }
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
