// The vector path of the escape counts, written once over a set of vector
// operations that each vector unit's source supplies (escape_avx.cpp,
// escape_avx512.cpp, each compiled for its unit). Every lane performs the
// plain rule's IEEE operations in the plain rule's order.
//
// Ops supplies: lanes; real and mask types; broadcast, load, add, sub, mul,
// round_to_f32 (a double rounded to f32 and back); outside (size > 4, false
// for NaN); without (going and not escaped); none; count (n + 1 where going);
// first (a mask of the first `here` lanes); store (the first `here` counts).
#pragma once

#include <cstdint>
#include <cstring>

#include "escape_column.h"
#include "tinydesk/escape.h"

namespace tinydesk {

// Each vector holds consecutive rows of the column; one whose lanes have all
// escaped, or that has taken the limit's steps, hands in its counts and takes
// the next rows, so the vectors in flight stay busy. Four in flight: one
// alone waits on its own latency.
template <class Ops, EscapeStorage storage>
void escape_column_vectors(const EscapeColumn& column, int limit, std::int32_t* out) {
    using real = typename Ops::real;
    using mask = typename Ops::mask;
    constexpr int lanes = Ops::lanes;
    constexpr int in_flight = 4;
    if (limit <= 0) {
        for (int row = 0; row < column.count; ++row) out[row] = 0;
        return;
    }
    const real two = Ops::broadcast(2.0);
    real zr[in_flight], zi[in_flight], cr[in_flight], ci[in_flight], n[in_flight];
    mask going[in_flight];
    int steps[in_flight];
    int top[in_flight];  // the vector's first row; -1 when there are no more
    int next_row = 0;

    const auto take_next_rows = [&](int g) {
        top[g] = next_row < column.count ? next_row : -1;
        if (top[g] < 0) return;
        next_row += lanes;
        const int left = column.count - top[g];
        const int here = left < lanes ? left : lanes;
        double varying[lanes] = {};
        std::memcpy(varying, column.rows + top[g], sizeof(double) * here);
        const real rows = Ops::load(varying);
        // Lanes past the column's end count nothing and keep no one busy.
        going[g] = Ops::first(here);
        if (column.julia) {
            zr[g] = Ops::broadcast(column.column_re);
            zi[g] = rows;
            cr[g] = Ops::broadcast(column.fixed_re);
            ci[g] = Ops::broadcast(column.fixed_im);
        } else {
            zr[g] = Ops::broadcast(column.fixed_re);
            zi[g] = Ops::broadcast(column.fixed_im);
            cr[g] = Ops::broadcast(column.column_re);
            ci[g] = rows;
        }
        n[g] = Ops::broadcast(0.0);
        steps[g] = 0;
    };

    for (int g = 0; g < in_flight; ++g) take_next_rows(g);
    for (;;) {
        bool busy = false;
#pragma GCC unroll 4
        for (int g = 0; g < in_flight; ++g) {
            if (top[g] < 0) continue;
            busy = true;
            const real pr = zr[g], pi = zi[g];
            const real re = Ops::add(Ops::sub(Ops::mul(pr, pr), Ops::mul(pi, pi)), cr[g]);
            const real im = Ops::add(Ops::mul(Ops::mul(pr, two), pi), ci[g]);
            real size;
            if constexpr (storage == EscapeStorage::f64) {
                zr[g] = re;
                zi[g] = im;
                size = Ops::add(Ops::mul(re, re), Ops::mul(im, im));
            } else if constexpr (storage == EscapeStorage::f32) {
                zr[g] = Ops::round_to_f32(re);
                zi[g] = Ops::round_to_f32(im);
                size = Ops::add(Ops::mul(zr[g], zr[g]), Ops::mul(zi[g], zi[g]));
            } else {
                size = Ops::add(Ops::mul(re, re), Ops::mul(im, im));
                zr[g] = Ops::round_to_f32(re);
                zi[g] = Ops::round_to_f32(im);
            }
            going[g] = Ops::without(going[g], Ops::outside(size));
            n[g] = Ops::count(n[g], going[g]);
            steps[g] = steps[g] + 1;
            if (steps[g] == limit || Ops::none(going[g])) {
                const int left = column.count - top[g];
                Ops::store(n[g], out + top[g], left < lanes ? left : lanes);
                take_next_rows(g);
            }
        }
        if (!busy) break;
    }
}

// The routine of each storage rule on one vector unit.
template <class Ops>
EscapeColumnRoutine escape_column_routine(EscapeStorage storage) {
    switch (storage) {
        case EscapeStorage::f64: return escape_column_vectors<Ops, EscapeStorage::f64>;
        case EscapeStorage::f32: return escape_column_vectors<Ops, EscapeStorage::f32>;
        case EscapeStorage::f32_tested_before: break;
    }
    return escape_column_vectors<Ops, EscapeStorage::f32_tested_before>;
}

}  // namespace tinydesk
