// One column of an escape-time grid, and the routines that count it.
#pragma once

#include <cstdint>

#include "tinydesk/escape.h"

namespace tinydesk {

struct EscapeColumn {
    bool julia;          // the rows vary z's start (Julia) or c (Mandelbrot)
    double column_re;    // the column's real part
    const double* rows;  // the rows' imaginary parts
    int count;           // how many rows
    double fixed_re;     // c for a Julia set, the start for a Mandelbrot set
    double fixed_im;
};

using EscapeColumnRoutine = void (*)(const EscapeColumn&, int limit, std::int32_t* out);

// The vector paths, each in a source compiled for its vector unit: call them
// only when the processor has it.
EscapeColumnRoutine escape_column_avx(EscapeStorage storage);
EscapeColumnRoutine escape_column_avx512(EscapeStorage storage);

}  // namespace tinydesk
