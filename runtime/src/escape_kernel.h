// The vector path of the escape counts, written once over a set of vector
// operations that each vector unit's source supplies (escape_avx.cpp,
// escape_avx512.cpp, each compiled for its unit). Every lane performs the
// plain rule's IEEE operations in the plain rule's order.
//
// Ops supplies: lanes; in_flight (how many vectors to keep going at once);
// squares_kept (whether the registers hold each vector's squares too);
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

// Each vector holds consecutive points of one line; one whose lanes have all
// escaped, or that has taken the limit's steps, hands in its counts and takes
// the next points, going on into the next line, so the vectors in flight stay
// busy to the end of the run. Several are in flight because one alone waits
// on its own latency. The vectors are reached by fixed indices through plain
// functions (no lambda holds them), so that the compiler keeps them in
// registers.
template <class Ops, EscapeStorage storage, EscapeShape shape>
class EscapeVectors {
    using real = typename Ops::real;
    using mask = typename Ops::mask;
    static constexpr int lanes = Ops::lanes;
    static constexpr int in_flight = Ops::in_flight;

    // Where the radius test reads the stored z, its squares are the next
    // step's too; kept, where the vector unit has the registers to keep them.
    static constexpr bool squares_kept = Ops::squares_kept && storage != EscapeStorage::f32_tested_before;

    struct Flight {
        real zr, zi;
        real square_re, square_im;  // zr * zr and zi * zi, where squares_kept
        real c_re, c_im;            // c of a Mandelbrot set's points
        real n;
        mask going;
        int steps;
        bool live;  // false once the run has no points left for it
        std::int32_t* out;
        int here;
    };

public:
    EscapeVectors(const EscapeLines& grid, int limit, std::int32_t* out)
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

    // One step; a vector done hands in its counts and takes the next points.
    // False when it has none.
    [[gnu::always_inline]] bool advance(Flight& v) {
        if (!step(v)) return true;
        Ops::store(v.n, v.out, v.here);
        start(v);
        return v.live;
    }

    // The next points into the vector, if the run has any left.
    [[gnu::always_inline]] void start(Flight& v) {
        if (at == grid.count) {
            ++line;
            at = 0;
        }
        v.live = line < grid.lines;
        if (!v.live) {
            // Never stepped again; set only so that nothing is left unknown.
            v = Flight{fixed_re, fixed_im, fixed_re, fixed_im, fixed_re, fixed_im, fixed_re, Ops::first(0), 0, false, out, 0};
            return;
        }
        const int left = grid.count - at;
        const int here = left < lanes ? left : lanes;
        real along;
        if (here == lanes) {
            along = Ops::load(grid.along + at);
        } else {
            double varying[lanes] = {};
            std::memcpy(varying, grid.along + at, sizeof(double) * here);
            along = Ops::load(varying);
        }
        // Lanes past the line's end count nothing and keep no one busy.
        v.going = Ops::first(here);
        const real line_part = Ops::broadcast(grid.line_part[line]);
        const real re = shape.along_re ? along : line_part;
        const real im = shape.along_re ? line_part : along;
        if constexpr (shape.julia) {
            v.zr = re;
            v.zi = im;
        } else {
            v.zr = fixed_re;
            v.zi = fixed_im;
            v.c_re = re;
            v.c_im = im;
        }
        if constexpr (squares_kept) {
            v.square_re = Ops::mul(v.zr, v.zr);
            v.square_im = Ops::mul(v.zi, v.zi);
        }
        v.n = Ops::broadcast(0.0);
        v.steps = 0;
        v.out = out + static_cast<std::size_t>(line) * grid.count + at;
        v.here = here;
        at += here;
    }

    // One step of every lane; true when the vector is done.
    [[gnu::always_inline]] bool step(Flight& v) const {
        const real cr = shape.julia ? fixed_re : v.c_re;
        const real ci = shape.julia ? fixed_im : v.c_im;
        const real pr = v.zr, pi = v.zi;
        real re;
        if constexpr (squares_kept) {
            re = Ops::add(Ops::sub(v.square_re, v.square_im), cr);
        } else {
            re = Ops::add(Ops::sub(Ops::mul(pr, pr), Ops::mul(pi, pi)), cr);
        }
        const real im = Ops::add(Ops::mul(Ops::mul(pr, two), pi), ci);
        real size;
        if constexpr (storage == EscapeStorage::f64) {
            v.zr = re;
            v.zi = im;
        } else if constexpr (storage == EscapeStorage::f32) {
            v.zr = Ops::round_to_f32(re);
            v.zi = Ops::round_to_f32(im);
        }
        if constexpr (storage != EscapeStorage::f32_tested_before) {
            const real square_re = Ops::mul(v.zr, v.zr), square_im = Ops::mul(v.zi, v.zi);
            size = Ops::add(square_re, square_im);
            if constexpr (squares_kept) {
                v.square_re = square_re;
                v.square_im = square_im;
            }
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

    const EscapeLines& grid;
    const int limit;
    std::int32_t* const out;
    const real two, fixed_re, fixed_im;
    int line = 0, at = 0;  // the next points to hand out: line, and point along it
};

template <class Ops>
struct EscapeCount {
    template <EscapeStorage storage, EscapeShape shape>
    struct Vectors {
        static void lines(const EscapeLines& grid, int limit, std::int32_t* out) {
            if (limit <= 0) {
                std::memset(out, 0, sizeof(std::int32_t) * static_cast<std::size_t>(grid.lines) * grid.count);
                return;
            }
            if (grid.lines <= 0 || grid.count <= 0) return;
            EscapeVectors<Ops, storage, shape>(grid, limit, out).run();
        }
    };
};

// The routine of each storage rule and shape on one vector unit.
template <class Ops>
EscapeLinesRoutine escape_lines_routine(EscapeShape shape, EscapeStorage storage) {
    return escape_lines_routine_of<EscapeCount<Ops>::template Vectors>(shape, storage);
}

}  // namespace tinydesk
