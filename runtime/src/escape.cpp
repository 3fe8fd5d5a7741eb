// Escape counts, line by line: the plain rule here, the vector paths in
// their own sources, the lines shared out among the cores.
#include "tinydesk/escape.h"

#include "escape_column.h"
#include "work_pool.h"

namespace tinydesk {

namespace {

// The plain rule, step by step.
template <EscapeStorage storage>
std::int32_t count_one(double zr, double zi, double cr, double ci, int limit) {
    // Counts the steps whose result stays within size 4; the step that escapes is not counted.
    // From z = 0 with c = 1, z runs 1, 2, 5 with sizes 1, 4, 25: the third step breaks and the
    // answer is 2. A limit of zero or less gives 0.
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
            // Tested on the doubles before they are narrowed, so the answer can differ from f32's.
            // With re = 2.00000001 and im = 0 the size is just above 4 and the point escapes here,
            // while f32 first rounds re to 2, finds exactly 4 and goes on.
            size = re * re + im * im;
            zr = static_cast<float>(re);
            zi = static_cast<float>(im);
        }
        // False for a NaN size, so such a point counts on to the limit, as it does in the vector
        // paths.
        if (size > 4.0) break;
        count = count + 1;
    }
    return count;
}

template <EscapeStorage storage, EscapeShape shape>
struct Plain {
    static void lines(const EscapeLines& grid, int limit, std::int32_t* out) {
        for (int line = 0; line < grid.lines; ++line) {
            for (int k = 0; k < grid.count; ++k, ++out) {
                const double re = shape.along_re ? grid.along[k] : grid.line_part[line];
                const double im = shape.along_re ? grid.line_part[line] : grid.along[k];
                if constexpr (shape.julia) {
                    *out = count_one<storage>(re, im, grid.fixed_re, grid.fixed_im, limit);
                } else {
                    *out = count_one<storage>(grid.fixed_re, grid.fixed_im, re, im, limit);
                }
            }
        }
    }
};

// Asked before main, the processor's features must be read first.
const bool has_avx = (__builtin_cpu_init(), __builtin_cpu_supports("avx"));
const bool has_avx512 = (__builtin_cpu_init(), __builtin_cpu_supports("avx512f"));

EscapePath best_path() {
    if (has_avx512) return EscapePath::avx512;
    if (has_avx) return EscapePath::avx;
    return EscapePath::scalar;
}

// Has to stay below has_avx and has_avx512: these variables are initialised in the order they are
// defined, and read any earlier both flags would still be false, leaving the scalar path.
EscapePath chosen = best_path();

EscapeLinesRoutine routine(EscapeShape shape, EscapeStorage storage) {
    switch (chosen) {
        case EscapePath::avx512: return escape_lines_avx512(shape, storage);
        case EscapePath::avx: return escape_lines_avx(shape, storage);
        default: return escape_lines_routine_of<Plain>(shape, storage);
    }
}

void escape_grid(bool julia, const EscapeRule& rule, const EscapeGrid& grid, double fixed_re, double fixed_im,
                 std::int32_t* counts, const EscapePlot& plot) {
    if (grid.columns <= 0 || grid.rows <= 0) return;
    // The lines are the grid's columns or its rows, whichever its counts run along.
    const bool by_rows = grid.order == EscapeOrder::by_rows;
    const EscapeLinesRoutine count_lines = routine({julia, by_rows}, rule.storage);
    // By columns, point (column, row) lands at counts[column * rows + row]; by rows, at counts[row
    // * columns + column].
    const double* const line_part = by_rows ? grid.row_im : grid.column_re;
    const double* const along = by_rows ? grid.column_re : grid.row_im;
    const int lines = by_rows ? grid.rows : grid.columns;
    const int count = by_rows ? grid.columns : grid.rows;
    // Each run of lines writes its own stretch of counts, so the cores need no lock between them:
    // with 100 counts a line, first = 3 and end = 5 fill counts 300 to 499.
    const auto work = [&](int first, int end) {
        const EscapeLines run{line_part + first, end - first, along, count, fixed_re, fixed_im};
        count_lines(run, rule.limit, counts + static_cast<std::size_t>(first) * count);
    };
    if (plot) {
        share_out(lines, work, plot);
    } else {
        share_out(lines, work);
    }
}

}  // namespace

void escape_julia(const EscapeRule& rule, const EscapeGrid& grid, double cr, double ci, std::int32_t* counts,
                  const EscapePlot& plot) {
    escape_grid(true, rule, grid, cr, ci, counts, plot);
}

void escape_mandelbrot(const EscapeRule& rule, const EscapeGrid& grid, double start_re, double start_im,
                       std::int32_t* counts, const EscapePlot& plot) {
    escape_grid(false, rule, grid, start_re, start_im, counts, plot);
}

void escape_use_path(EscapePath path) {
    if (path == EscapePath::best) path = best_path();
    // The two tests step down in turn, so avx512 on a processor with neither unit ends at scalar.
    if (path == EscapePath::avx512 && !has_avx512) path = EscapePath::avx;
    if (path == EscapePath::avx && !has_avx) path = EscapePath::scalar;
    chosen = path;
}

EscapePath escape_path_in_use() { return chosen; }

}  // namespace tinydesk
