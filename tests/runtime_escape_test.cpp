// Escape counts: worked points, and every vector path against the plain rule.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "tinydesk/escape.h"
#include "tinydesk/program.h"

using namespace tinydesk;

// Checks escape counts by running one grid along several computing paths and comparing the results
// with worked values or with the scalar path. escape_use_path picks the path for the calls that
// follow, and escape_julia or escape_mandelbrot then fills a buffer with one count for each point.
// The chosen path is state shared by all tests here, so they hand it back as EscapePath::best when
// they run to their end. Buffers under test start at -1, which no count can be, so a pixel left
// unwritten shows as a difference.
const ProgramDescription tinydesk::program_description{"runtime_escape_test", "tests", DrawingVariant::none};

namespace {
const double not_a_number = std::numeric_limits<double>::quiet_NaN();
const double inf = std::numeric_limits<double>::infinity();

// A path asked for may give way to a narrower one on this machine, so failure messages print
// escape_path_in_use() and not the entry taken from here.
constexpr EscapePath paths[] = {EscapePath::scalar, EscapePath::avx, EscapePath::avx512};
// WorkedPointsOnEveryPath picks the storage and its expected count by the same index, so this
// order must match that of its expected array.
constexpr EscapeStorage storages[] = {EscapeStorage::f64, EscapeStorage::f32, EscapeStorage::f32_tested_before};

// Runs a grid of one column and one row. The grid points at the parameters re and im themselves,
// so it is good only during this call. The fixed pair is c for a Julia count and z's start for a
// Mandelbrot count.
std::int32_t one_point(bool julia, EscapeStorage storage, int limit, double re, double im, double fixed_re,
                       double fixed_im) {
    std::int32_t count = -1;
    const EscapeGrid grid{&re, 1, &im, 1};
    if (julia) {
        escape_julia({storage, limit}, grid, fixed_re, fixed_im, &count);
    } else {
        escape_mandelbrot({storage, limit}, grid, fixed_re, fixed_im, &count);
    }
    return count;
}
}  // namespace

TEST(Escape, WorkedPointsOnEveryPath) {
    struct Case {
        bool julia;
        double re, im;  // the point: z's start (Julia) or c (Mandelbrot)
        double fixed_re, fixed_im;
        int limit;
        // A count is the number of steps whose result still lay inside. From the Julia start 1.5 +
        // 1.5i the first square has imaginary part 4.5, and 4.5 + 0.26015 is already beyond 2, so
        // the count is 0. A point that stays inside gets the limit itself.
        std::int32_t f64, f32, f32_tested_before;
    } cases[] = {
        {false, 0, 0, 0, 0, 32, 32, 32, 32},      // the origin never leaves
        {false, 3, 0, 0, 0, 32, 0, 0, 0},         // 9 > 4 at the first step
        {false, 2, 0, 0, 0, 32, 1, 1, 1},         // |z|^2 = 4 is not outside; then 6
        {false, -2, 0, 0, 0, 128, 128, 128, 128}, // the tip of the set stays at 2
        // 2 + 1e-12 is 2 as an f32: stored, it stays one step longer
        {false, 2 + 1e-12, 0, 0, 0, 32, 0, 1, 0},
        {false, not_a_number, 0, 0, 0, 24, 24, 24, 24},    // a NaN never escapes
        {false, inf, 0, 0, 0, 24, 0, 0, 0},
        {false, 0.25, 0, 0, 0.5, 24, 24, 24, 24}, // from z = 0.5 i
        {true, inf, 0, 0, 0, 128, 128, 128, 128}, // inf * 0 is NaN: counts to the limit
        {true, 1.5, 1.5, -0.72, 0.26015, 128, 0, 0, 0},
        {true, 0, 0, 0, 0, 0, 0, 0, 0},           // no steps at all
    };
    for (const EscapePath path : paths) {
        escape_use_path(path);
        for (const Case& c : cases) {
            const std::int32_t expected[] = {c.f64, c.f32, c.f32_tested_before};
            for (int s = 0; s < 3; ++s) {
                EXPECT_EQ(one_point(c.julia, storages[s], c.limit, c.re, c.im, c.fixed_re, c.fixed_im), expected[s])
                    << "path " << static_cast<int>(escape_path_in_use()) << " storage " << s << " point " << c.re
                    << ", " << c.im;
            }
        }
    }
    escape_use_path(EscapePath::best);
}

// Grids around the sets with NaN and infinities among the points, sizes from
// one point to lines that leave part of a vector over at either end, every
// storage and limit, both orders of the counts: each path gives the plain
// rule's count in every pixel, and the counts by rows are those by columns
// transposed.
TEST(Escape, EveryPathCountsAsThePlainRule) {
    // The fixed seed gives the same points on each run, so a failing grid can be met again.
    std::mt19937 generator(7);
    // Reaching a little past 2 mixes points that leave at once with points that stay for long.
    std::uniform_real_distribution<double> spread(-2.2, 2.2);
    const struct Size {
        int columns, rows;
    } sizes[] = {{61, 37}, {203, 13}, {13, 203}, {1, 1}, {1, 9}, {9, 1}, {8, 8}, {17, 3}, {3, 17}, {5, 4}, {16, 7}, {7, 16}};
    for (const Size size : sizes) {
        const int columns = size.columns, rows = size.rows;
        std::vector<double> column_re(columns), row_im(rows);
        for (double& re : column_re) re = spread(generator);
        // Rows are rounded to f32 here while columns keep their full digits, so among the random
        // coordinates it is the columns' that change when stored as f32.
        for (double& im : row_im) im = static_cast<float>(spread(generator));
        // Index 5 needs at least six columns; narrower grids go without these two values.
        if (columns > 5) {
            column_re[3] = not_a_number;
            column_re[5] = inf;
        }
        // With a single row the infinity stays, because the NaN would otherwise overwrite it in
        // the same place.
        row_im[0] = -inf;
        if (rows > 1) row_im[rows - 1] = not_a_number;

        for (const EscapeStorage storage : storages) {
            for (const int limit : {0, 1, 24, 32, 128}) {
                for (const bool julia : {true, false}) {
                    // Selects the path and counts into a fresh buffer. The path remains selected
                    // after the return, so each call names its own.
                    const auto compute = [&](EscapePath path, EscapeOrder order) {
                        escape_use_path(path);
                        std::vector<std::int32_t> counts(columns * rows, -1);
                        const EscapeGrid grid{column_re.data(), columns, row_im.data(), rows, order};
                        if (julia) {
                            escape_julia({storage, limit}, grid, -0.72, 0.26015, counts.data());
                        } else {
                            // Starting z at 0.3i instead of 0 lets a path that ignored the given
                            // start be noticed.
                            escape_mandelbrot({storage, limit}, grid, 0.0, 0.3, counts.data());
                        }
                        return counts;
                    };
                    const std::vector<std::int32_t> plain = compute(EscapePath::scalar, EscapeOrder::by_columns);
                    const std::vector<std::int32_t> plain_by_rows = compute(EscapePath::scalar, EscapeOrder::by_rows);
                    for (int x = 0; x < columns; ++x) {
                        for (int y = 0; y < rows; ++y) {
                            // The two orders place the same pixel differently: in the 61 x 37
                            // grid, column 2 of row 5 is at 2 * 37 + 5 = 79 by columns and at 5 *
                            // 61 + 2 = 307 by rows.
                            ASSERT_EQ(plain_by_rows[y * columns + x], plain[x * rows + y])
                                << columns << " x " << rows << " column " << x << " row " << y;
                        }
                    }
                    for (const EscapePath path : {EscapePath::avx, EscapePath::avx512}) {
                        for (const EscapeOrder order : {EscapeOrder::by_columns, EscapeOrder::by_rows}) {
                            const std::vector<std::int32_t> counts = compute(path, order);
                            const std::vector<std::int32_t>& expected =
                                order == EscapeOrder::by_rows ? plain_by_rows : plain;
                            for (int k = 0; k < columns * rows; ++k) {
                                ASSERT_EQ(counts[k], expected[k])
                                    << "path " << static_cast<int>(escape_path_in_use()) << " storage "
                                    << static_cast<int>(storage) << " limit " << limit
                                    << (julia ? " julia " : " mandelbrot ") << columns << " x " << rows
                                    << (order == EscapeOrder::by_rows ? " by rows" : " by columns") << " at " << k;
                            }
                        }
                    }
                }
            }
        }
    }
    escape_use_path(EscapePath::best);
}

// A plot sees the lines in order, each once, and each with its counts
// already in, whatever the path and however the lines are shared out.
TEST(Escape, APlotSeesEachLineInOrderWithItsCountsIn) {
    // Neither side is a multiple of 4 or 8, so vectors of those widths leave points over in both
    // orders: 301 is 8 * 37 + 5 and 203 is 8 * 25 + 3.
    const int columns = 301, rows = 203;
    std::vector<double> column_re(columns), row_im(rows);
    for (int x = 0; x < columns; ++x) column_re[x] = static_cast<float>((x - 150) / 100.0);
    for (int y = 0; y < rows; ++y) row_im[y] = static_cast<float>((y - 101) / 80.0);
    const EscapeRule rule{EscapeStorage::f32, 128};
    for (const EscapeOrder order : {EscapeOrder::by_columns, EscapeOrder::by_rows}) {
        const EscapeGrid grid{column_re.data(), columns, row_im.data(), rows, order};
        const int lines = order == EscapeOrder::by_rows ? rows : columns;
        // Points in one line: 61103 / 203 = 301 by rows, 61103 / 301 = 203 by columns.
        const int count = columns * rows / lines;
        escape_use_path(EscapePath::scalar);
        std::vector<std::int32_t> plain_julia(columns * rows), plain_mandelbrot(columns * rows);
        escape_julia(rule, grid, -0.72, 0.26015, plain_julia.data());
        escape_mandelbrot(rule, grid, 0.0, 0.0, plain_mandelbrot.data());
        for (const EscapePath path : paths) {
            escape_use_path(path);
            for (const bool julia : {true, false}) {
                const std::vector<std::int32_t>& plain = julia ? plain_julia : plain_mandelbrot;
                std::vector<std::int32_t> counts(columns * rows, -1);
                int next_line = 0;
                // Lines arrive as a half-open range that must begin where the last one ended. A
                // failed ASSERT leaves just this lambda, not the test; next_line then stays behind
                // and the check after the call fails too.
                const EscapePlot plot = [&](int first, int end) {
                    ASSERT_EQ(first, next_line);
                    ASSERT_LT(first, end);
                    // This reads the buffer while the escape call is still running, so the lines
                    // handed over must be finished by now; later ones need not be.
                    for (int k = first * count; k < end * count; ++k) ASSERT_EQ(counts[k], plain[k]) << "at " << k;
                    next_line = end;
                };
                if (julia) {
                    escape_julia(rule, grid, -0.72, 0.26015, counts.data(), plot);
                } else {
                    escape_mandelbrot(rule, grid, 0.0, 0.0, counts.data(), plot);
                }
                // Catches lines missing at the end, and a plot that was not called at all.
                EXPECT_EQ(next_line, lines) << "path " << static_cast<int>(escape_path_in_use());
                EXPECT_EQ(counts, plain);
            }
        }
    }
    escape_use_path(EscapePath::best);
}

TEST(Escape, AMissingPathFallsBackToANarrowerOne) {
    escape_use_path(EscapePath::avx512);
    const EscapePath taken = escape_path_in_use();
    // best is a request, not an answer: the path in use is a concrete one. Which one depends on
    // the machine, so the test does not name it.
    EXPECT_NE(taken, EscapePath::best);
    escape_use_path(EscapePath::scalar);
    EXPECT_EQ(escape_path_in_use(), EscapePath::scalar);
    escape_use_path(EscapePath::best);
    // Asking for the best must lead to the same path as asking for the widest and falling back.
    EXPECT_EQ(escape_path_in_use(), taken);
}
