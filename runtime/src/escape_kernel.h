// The vector path of the escape counts, written once over a set of vector
// operations that each vector unit's source supplies (escape_avx.cpp,
// escape_avx512.cpp, each compiled for its unit). Every lane performs the
// plain rule's IEEE operations in the plain rule's order.
//
// Ops supplies: lanes; in_flight (how many vectors to keep going at once);
// real and mask types; broadcast, load, add, sub, mul, round_to_f32 (a double
// rounded to f32 and back); outside (size > 4, false for NaN); without (going
// and not escaped); none; count (n + 1 where going); first (a mask of the
// first `here` lanes); store (the first `here` counts).
#pragma once

#include <cstdint>
#include <cstring>
#include <utility>

#include "escape_column.h"
#include "tinydesk/escape.h"

namespace tinydesk {

// Each vector holds consecutive rows of one column; one whose lanes have all
// escaped, or that has taken the limit's steps, hands in its counts and takes
// the next rows, going on into the next column, so the vectors in flight stay
// busy to the end of the run. Several are in flight because one alone waits
// on its own latency. The vectors are reached by fixed indices through plain
// functions (no lambda holds them), so that the compiler keeps them in
// registers.
template <class Ops, EscapeStorage storage, bool julia>
class EscapeVectors {
    using real = typename Ops::real;
    using mask = typename Ops::mask;
    static constexpr int lanes = Ops::lanes;
    static constexpr int in_flight = Ops::in_flight;

    struct Flight {
        real zr, zi;
        real c_re, c_im;            // c of a Mandelbrot set's points
        real n;
        mask going;
        int steps;
        bool live;  // false once the run has no rows left for it
        std::int32_t* out;
        int here;
    };

public:
    EscapeVectors(const EscapeColumns& grid, int limit, std::int32_t* out)
        : grid(grid), limit(limit), out(out), two(Ops::broadcast(2.0)), fixed_re(Ops::broadcast(grid.fixed_re)),
          fixed_im(Ops::broadcast(grid.fixed_im)) {}

    void run() { run(std::make_index_sequence<in_flight>{}); }

private:
    template <std::size_t... g>
    void run(std::index_sequence<g...>) {
        Flight flight[in_flight];
        (start(flight[g]), ...);
        // While every vector has work none need be asked whether it has.
        bool ended = !(flight[g].live && ...);
        while (!ended) ((ended |= !advance(flight[g])), ...);
        for (bool busy = true; busy;) {
            busy = false;
            ((busy |= flight[g].live && advance(flight[g])), ...);
        }
    }

    // One step; a vector done hands in its counts and takes the next rows.
    // False when it has none.
    [[gnu::always_inline]] bool advance(Flight& v) {
        if (!step(v)) return true;
        Ops::store(v.n, v.out, v.here);
        start(v);
        return v.live;
    }

    // The next rows into the vector, if the run has any left.
    [[gnu::always_inline]] void start(Flight& v) {
        if (row == grid.count) {
            ++column;
            row = 0;
        }
        v.live = column < grid.columns;
        if (!v.live) {
            // Never stepped again; set only so that nothing is left unknown.
            v = Flight{fixed_re, fixed_im, fixed_re, fixed_im, fixed_re, Ops::first(0), 0, false, out, 0};
            return;
        }
        const int left = grid.count - row;
        const int here = left < lanes ? left : lanes;
        real rows;
        if (here == lanes) {
            rows = Ops::load(grid.rows + row);
        } else {
            double varying[lanes] = {};
            std::memcpy(varying, grid.rows + row, sizeof(double) * here);
            rows = Ops::load(varying);
        }
        // Lanes past the column's end count nothing and keep no one busy.
        v.going = Ops::first(here);
        const real column_value = Ops::broadcast(grid.column_re[column]);
        if constexpr (julia) {
            v.zr = column_value;
            v.zi = rows;
        } else {
            v.zr = fixed_re;
            v.zi = fixed_im;
            v.c_re = column_value;
            v.c_im = rows;
        }
        v.n = Ops::broadcast(0.0);
        v.steps = 0;
        v.out = out + static_cast<std::size_t>(column) * grid.count + row;
        v.here = here;
        row += here;
    }

    // One step of every lane; true when the vector is done.
    [[gnu::always_inline]] bool step(Flight& v) const {
        const real cr = julia ? fixed_re : v.c_re;
        const real ci = julia ? fixed_im : v.c_im;
        const real pr = v.zr, pi = v.zi;
        const real re = Ops::add(Ops::sub(Ops::mul(pr, pr), Ops::mul(pi, pi)), cr);
        const real im = Ops::add(Ops::mul(Ops::mul(pr, two), pi), ci);
        real size;
        if constexpr (storage == EscapeStorage::f64) {
            v.zr = re;
            v.zi = im;
            size = Ops::add(Ops::mul(re, re), Ops::mul(im, im));
        } else if constexpr (storage == EscapeStorage::f32) {
            v.zr = Ops::round_to_f32(re);
            v.zi = Ops::round_to_f32(im);
            size = Ops::add(Ops::mul(v.zr, v.zr), Ops::mul(v.zi, v.zi));
        } else {
            size = Ops::add(Ops::mul(re, re), Ops::mul(im, im));
            v.zr = Ops::round_to_f32(re);
            v.zi = Ops::round_to_f32(im);
        }
        v.going = Ops::without(v.going, Ops::outside(size));
        v.n = Ops::count(v.n, v.going);
        v.steps = v.steps + 1;
        return v.steps == limit || Ops::none(v.going);
    }

    const EscapeColumns& grid;
    const int limit;
    std::int32_t* const out;
    const real two, fixed_re, fixed_im;
    int column = 0, row = 0;  // the next rows to hand out
};

template <class Ops, EscapeStorage storage, bool julia>
void escape_columns_vectors(const EscapeColumns& grid, int limit, std::int32_t* out) {
    if (limit <= 0) {
        std::memset(out, 0, sizeof(std::int32_t) * static_cast<std::size_t>(grid.columns) * grid.count);
        return;
    }
    if (grid.columns <= 0 || grid.count <= 0) return;
    EscapeVectors<Ops, storage, julia>(grid, limit, out).run();
}

// The routine of each storage rule and kind of set on one vector unit.
template <class Ops, bool julia>
EscapeColumnsRoutine escape_columns_routine(EscapeStorage storage) {
    switch (storage) {
        case EscapeStorage::f64: return escape_columns_vectors<Ops, EscapeStorage::f64, julia>;
        case EscapeStorage::f32: return escape_columns_vectors<Ops, EscapeStorage::f32, julia>;
        case EscapeStorage::f32_tested_before: break;
    }
    return escape_columns_vectors<Ops, EscapeStorage::f32_tested_before, julia>;
}

template <class Ops>
EscapeColumnsRoutine escape_columns_routine(bool julia, EscapeStorage storage) {
    return julia ? escape_columns_routine<Ops, true>(storage) : escape_columns_routine<Ops, false>(storage);
}

}  // namespace tinydesk
