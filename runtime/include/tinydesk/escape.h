// Escape-time pictures: how many steps of z -> z * z + c each point of a grid
// takes before it leaves radius 2.
//
// The grid's points have a real part that depends on the column alone and an
// imaginary part that depends on the row alone, as every escape-time picture
// of the collection has. A step is evaluated in double precision from the
// stored z: re = zr * zr - zi * zi + cr, im = zr * 2 * zi + ci, in that order.
// The count is the number of steps, at most the limit, after which the point
// was still within radius 2 (|z|^2 > 4 is the escape; a NaN never escapes and
// keeps counting to the limit).
//
// The work is spread over the processor's cores and vector units, and every
// count is exactly the count of the plain step-by-step rule, whatever the
// machine: the vector lanes perform the same IEEE operations in the same order.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace tinydesk {

// How z is kept between steps, and which value the radius test reads.
enum class EscapeStorage {
    f64,                // z kept in double precision
    f32,                // z stored as f32 after each step; the test reads the stored values
    f32_tested_before,  // z stored as f32 after each step; the test reads the step's double result
};

struct EscapeRule {
    EscapeStorage storage = EscapeStorage::f64;
    int limit = 128;  // at most this many steps
};

// Where the count of column x, row y goes.
enum class EscapeOrder {
    by_columns,  // counts[x * rows + y]
    by_rows,     // counts[y * columns + x]
};

// The grid: column_re[x] and row_im[y] for columns x and rows y.
struct EscapeGrid {
    const double* column_re = nullptr;
    int columns = 0;
    const double* row_im = nullptr;
    int rows = 0;
    EscapeOrder order = EscapeOrder::by_columns;
};

// A picture drawn as it is computed: plot(first, end), when given, runs on
// the calling thread for the grid's lines first..end - 1 (its columns, or its
// rows when the counts are by rows), in order, as soon as their counts are in,
// while the later lines are still being counted. plot must not count another
// picture (the cores are busy with this one).
using EscapePlot = std::function<void(int first, int end)>;

// Julia sets: the grid's points are the starting values z, c is fixed.
// counts receives every point's count in the grid's order.
void escape_julia(const EscapeRule& rule, const EscapeGrid& grid, double cr, double ci, std::int32_t* counts,
                  const EscapePlot& plot = nullptr);

// Mandelbrot sets: the grid's points are the values c, every point starting
// from the same z. counts and plot as for escape_julia.
void escape_mandelbrot(const EscapeRule& rule, const EscapeGrid& grid, double start_re, double start_im,
                       std::int32_t* counts, const EscapePlot& plot = nullptr);

// Which vector path the computation takes. `best` is the widest the processor
// has; the others are there so that tests can compare them on any machine
// (a path the processor lacks falls back to the next narrower one).
enum class EscapePath { best, scalar, avx, avx512 };
void escape_use_path(EscapePath path);
// The path actually taken now (never `best`).
EscapePath escape_path_in_use();

}  // namespace tinydesk
