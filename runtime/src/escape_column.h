// A run of columns of an escape-time grid, and the routines that count it.
#pragma once

#include <cstdint>

#include "tinydesk/escape.h"

namespace tinydesk {

struct EscapeColumns {
    const double* column_re;  // the columns' real parts
    int columns;              // how many columns
    const double* rows;       // the rows' imaginary parts
    int count;                // how many rows
    double fixed_re;          // c for a Julia set, the start for a Mandelbrot set
    double fixed_im;
};

// Counts every point of the columns into out[column * count + row]. A Julia
// set's columns and rows vary z's start, a Mandelbrot set's vary c.
using EscapeColumnsRoutine = void (*)(const EscapeColumns&, int limit, std::int32_t* out);

// The vector paths, each in a source compiled for its vector unit: call them
// only when the processor has it.
EscapeColumnsRoutine escape_columns_avx(bool julia, EscapeStorage storage);
EscapeColumnsRoutine escape_columns_avx512(bool julia, EscapeStorage storage);

}  // namespace tinydesk
