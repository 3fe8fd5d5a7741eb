// A run of lines of an escape-time grid (its columns or its rows), and the
// routines that count it.
#pragma once

#include <cstdint>

#include "tinydesk/escape.h"

namespace tinydesk {

struct EscapeLines {
    const double* line_part;   // each line's own part: a column's real or a row's imaginary part
    int lines;                 // how many lines
    const double* along;       // the parts that vary along a line
    int count;                 // how many points a line
    double fixed_re;           // c for a Julia set, the start for a Mandelbrot set
    double fixed_im;
};

// Counts every point of the lines into out[line * count + k].
using EscapeLinesRoutine = void (*)(const EscapeLines&, int limit, std::int32_t* out);

// Which points vary and how the lines lie: a Julia set's points vary z's
// start, a Mandelbrot set's vary c; along_re says the real part varies along
// a line (the lines are rows), else the imaginary part (they are columns).
struct EscapeShape {
    bool julia;
    bool along_re;
};

// The instance Count<storage, shape>::lines of a rule and shape known only
// at run time.
template <template <EscapeStorage, EscapeShape> class Count, EscapeShape shape>
EscapeLinesRoutine escape_lines_routine_of(EscapeStorage storage) {
    switch (storage) {
        case EscapeStorage::f64: return Count<EscapeStorage::f64, shape>::lines;
        case EscapeStorage::f32: return Count<EscapeStorage::f32, shape>::lines;
        case EscapeStorage::f32_tested_before: break;
    }
    return Count<EscapeStorage::f32_tested_before, shape>::lines;
}

template <template <EscapeStorage, EscapeShape> class Count>
EscapeLinesRoutine escape_lines_routine_of(EscapeShape shape, EscapeStorage storage) {
    if (shape.julia) {
        return shape.along_re ? escape_lines_routine_of<Count, EscapeShape{true, true}>(storage)
                              : escape_lines_routine_of<Count, EscapeShape{true, false}>(storage);
    }
    return shape.along_re ? escape_lines_routine_of<Count, EscapeShape{false, true}>(storage)
                          : escape_lines_routine_of<Count, EscapeShape{false, false}>(storage);
}

// The vector paths, each in a source compiled for its vector unit: call them
// only when the processor has it.
EscapeLinesRoutine escape_lines_avx(EscapeShape shape, EscapeStorage storage);
EscapeLinesRoutine escape_lines_avx512(EscapeShape shape, EscapeStorage storage);

}  // namespace tinydesk
