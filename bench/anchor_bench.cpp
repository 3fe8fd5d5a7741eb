// The drawing primitives side by side with what a user would otherwise pick,
// on the same 1024 x 768 32-bit picture in the same run: memset, pixman,
// SDL_FillRect, SDL2_gfx, SDL's software renderer and an inline store (plain,
// and with draw_set_pixel's pixel rule). Each pair is WORK/tinydesk and
// WORK/anchor with the same calls at the same places; bench/run shows the
// anchor's time over tinydesk's (above 1: tinydesk is the faster).
#include <SDL.h>
#include <SDL2_gfxPrimitives.h>
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "ending.h"
#include "tinydesk/tinydesk.h"

using namespace tinydesk;

const ProgramDescription tinydesk::program_description{"anchor_bench", "bench", DrawingVariant::context};

namespace {
constexpr int width = 1024, height = 768;

// A headless screen with a drawing open on its back buffer.
void open_screen(DrawingVariant variant) {
    static bool started = false;
    if (!started) {
        setenv("TINYDESK_BACKEND", "headless", 1);
        ProgramStart();
        if (!screen_init() || !screen_open(width, height, 32, "anchor_bench")) std::abort();
        started = true;
    }
    draw_select_variant(variant);
    if (draw_begin(screen_get_canvas()) == 0) std::abort();
}

// The anchors' own picture: an SDL surface, with a software renderer on it.
struct Frame {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_XRGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    std::uint32_t* pixels() const { return static_cast<std::uint32_t*>(surface->pixels); }
    int stride() const { return surface->pitch / 4; }
};
Frame& frame() {
    static Frame f;
    return f;
}

// The work each pair repeats: a colour and a place for call i.
constexpr Colour colour_of(int i) { return static_cast<Colour>(0x203040 + (i & 0xff)); }
constexpr int x_of(int i) { return static_cast<int>(static_cast<unsigned>(i) * 37u % width); }
constexpr int y_of(int i) { return static_cast<int>(static_cast<unsigned>(i) * 91u % height); }

void frame_clear_tinydesk(benchmark::State& state) {
    open_screen(DrawingVariant::context);
    int i = 0;
    for (auto _ : state) screen_clear(colour_of(i++));
}
void frame_clear_anchor(benchmark::State& state) {
    int i = 0;
    for (auto _ : state) {
        std::memset(frame().pixels(), 0x40 + (i++ & 0x3f), std::size_t{width} * height * 4);
        benchmark::ClobberMemory();
    }
}

void frame_box_tinydesk(benchmark::State& state) {
    open_screen(DrawingVariant::context);
    int i = 0;
    for (auto _ : state) draw_box(0, 0, width, height, colour_of(i++));
}
// Against memset, and SDL_FillRect: what a user filling a rectangle would pick.
void frame_box_anchor(benchmark::State& state) {
    int i = 0;
    for (auto _ : state) {
        SDL_FillRect(frame().surface, nullptr, static_cast<Uint32>(colour_of(i++)));
        benchmark::ClobberMemory();
    }
}

void box_16_tinydesk(benchmark::State& state) {
    open_screen(DrawingVariant::context);
    int i = 0;
    for (auto _ : state) {
        draw_box(x_of(i) % 1000, y_of(i) % 750, 16, 16, colour_of(i));
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}
void box_16_anchor(benchmark::State& state) {
    int i = 0;
    for (auto _ : state) {
        pixman_fill(frame().pixels(), frame().stride(), 32, x_of(i) % 1000, y_of(i) % 750, 16, 16,
                    static_cast<std::uint32_t>(colour_of(i)));
        benchmark::ClobberMemory();
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}

// Discs 2r + 1 across, as SDL2_gfx draws them; opaque, so SDL2_gfx does not blend.
void circle_tinydesk(benchmark::State& state) {
    open_screen(DrawingVariant::context);
    const int radius = static_cast<int>(state.range(0));
    int i = 0;
    for (auto _ : state) {
        draw_circle(x_of(i), y_of(i), radius, colour_of(i));
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}
void circle_anchor(benchmark::State& state) {
    const auto radius = static_cast<Sint16>(state.range(0));
    int i = 0;
    for (auto _ : state) {
        filledCircleRGBA(frame().renderer, static_cast<Sint16>(x_of(i)), static_cast<Sint16>(y_of(i)), radius, 0x40,
                         0x30, static_cast<Uint8>(i), 255);
        SDL_RenderFlush(frame().renderer);
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}

// 500 pixels across, starting up to 200 left of the picture.
void line_500_tinydesk(benchmark::State& state) {
    open_screen(DrawingVariant::single_state);
    int i = 0;
    for (auto _ : state) {
        draw_line(x_of(i) - 200, i % height, 500, 0, colour_of(i));
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}
void line_500_anchor(benchmark::State& state) {
    SDL_Renderer* renderer = frame().renderer;
    int i = 0;
    for (auto _ : state) {
        SDL_SetRenderDrawColor(renderer, 0x40, 0x30, static_cast<Uint8>(i), 255);
        SDL_RenderDrawLine(renderer, x_of(i) - 200, i % height, x_of(i) - 200 + 499, i % height);
        SDL_RenderFlush(renderer);
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}

// Every pixel in turn, row by row.
void set_pixel_tinydesk(benchmark::State& state) {
    open_screen(DrawingVariant::context);
    int i = 0;
    for (auto _ : state) {
        draw_set_pixel(i % width, (i / width) % height, colour_of(i));
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}
// A user's own store at every pixel in turn, its picture's memory taken as
// changed after each (as a call into the runtime would).
template <typename Store>
void store_every_pixel_in_turn(benchmark::State& state, const Store& store) {
    int i = 0;
    for (auto _ : state) {
        store(i % width, (i / width) % height, colour_of(i));
        benchmark::ClobberMemory();
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}
void set_pixel_anchor(benchmark::State& state) {
    std::uint32_t* const pixels = frame().pixels();
    const int stride = frame().stride();
    // The bounds are the picture's, as a user's store would check them, not
    // constants the compiler could drop the check against.
    const int bound_x = frame().surface->w, bound_y = frame().surface->h;
    const auto store = [&](int x, int y, Colour colour) {
        if (x >= 0 && y >= 0 && x < bound_x && y < bound_y) pixels[y * stride + x] = static_cast<std::uint32_t>(colour);
    };
    store_every_pixel_in_turn(state, store);
}
// The same store with the pixel rule of draw_set_pixel written out inline:
// the colour's bytes turned round (bits 24 to 31 ORed into green, a negative
// colour's sign into red) and the fourth byte kept. Against the plain store
// above it shows what the rule costs; against tinydesk, what the call costs.
void set_pixel_same_rule_anchor(benchmark::State& state) {
    auto* const bytes = static_cast<std::uint8_t*>(frame().surface->pixels);
    const int pitch = frame().surface->pitch;
    const int bound_x = frame().surface->w, bound_y = frame().surface->h;
    const auto store = [&](int x, int y, Colour colour) {
        if (x >= 0 && y >= 0 && x < bound_x && y < bound_y) {
            std::uint8_t* where = bytes + y * pitch + x * 4;
            const auto c = static_cast<std::uint32_t>(colour), sign_and_high = static_cast<std::uint32_t>(colour >> 16);
            const auto blue_green = static_cast<std::uint16_t>(sign_and_high | (c & 0xFF00u));
            std::memcpy(where, &blue_green, 2);
            where[2] = static_cast<std::uint8_t>(c | (sign_and_high >> 16));
        }
    };
    store_every_pixel_in_turn(state, store);
}
}  // namespace

BENCHMARK(frame_clear_tinydesk)->Name("frame_clear/tinydesk");
BENCHMARK(frame_clear_anchor)->Name("frame_clear/memset");
BENCHMARK(frame_box_tinydesk)->Name("frame_box/tinydesk");
BENCHMARK(frame_clear_anchor)->Name("frame_box/memset");
BENCHMARK(frame_box_anchor)->Name("frame_box/SDL_FillRect");
BENCHMARK(box_16_tinydesk)->Name("box_16/tinydesk");
BENCHMARK(box_16_anchor)->Name("box_16/pixman_fill");
BENCHMARK(circle_tinydesk)->Name("circle/tinydesk")->Arg(4)->Arg(10)->Arg(128);
BENCHMARK(circle_anchor)->Name("circle/filledCircleRGBA")->Arg(4)->Arg(10)->Arg(128);
BENCHMARK(line_500_tinydesk)->Name("line_500/tinydesk");
BENCHMARK(line_500_anchor)->Name("line_500/SDL_RenderDrawLine");
BENCHMARK(set_pixel_tinydesk)->Name("set_pixel/tinydesk");
BENCHMARK(set_pixel_anchor)->Name("set_pixel/inline_store");
BENCHMARK(set_pixel_same_rule_anchor)->Name("set_pixel/inline_same_rule");
BENCHMARK_MAIN();
