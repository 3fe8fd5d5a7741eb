// Random facility.
#pragma once

#include <cstdint>

namespace tinydesk {

// A random integer from 0 to max inclusive (0 when max is 0 or less, without
// drawing). The generator is xoshiro128**, the same on every machine, so a
// seed repeats a run exactly.
inline std::int32_t random_int(std::int32_t max);

// Seeds the generator (the runtime does so at start; tests may again).
void random_seed(std::uint32_t seed);

// Programs draw a number a pixel, and the runtime is a shared library, so the
// draw is written out here; random_int_out_of_line is the same draw, and seeds
// the generator from the thread and the clock first if nothing has.
struct RandomState {
    std::uint32_t word[4];
    bool seeded;
};
extern RandomState random_state;

std::int32_t random_int_out_of_line(std::int32_t max);

// The generator's next 32 bits (xoshiro128**). The words are read and written
// one at a time (relaxed atomics are plain moves here): left to itself the
// compiler packs the four stores into one vector store, and the next draw's
// word loads then wait for it to reach memory instead of being forwarded.
inline std::uint32_t random_next_word(RandomState& state) {
    std::uint32_t* const word = state.word;
    const auto get = [word](int k) { return __atomic_load_n(&word[k], __ATOMIC_RELAXED); };
    const auto put = [word](int k, std::uint32_t value) { __atomic_store_n(&word[k], value, __ATOMIC_RELAXED); };
    const std::uint32_t s0 = get(0), s1 = get(1), s2 = get(2), s3 = get(3);
    const std::uint32_t scaled = s1 * 5;
    const std::uint32_t result = ((scaled << 7) | (scaled >> 25)) * 9;
    const std::uint32_t t = s1 << 9;
    const std::uint32_t n2 = s2 ^ s0;
    const std::uint32_t n3 = s3 ^ s1;
    const std::uint32_t n1 = s1 ^ n2;
    const std::uint32_t n0 = s0 ^ n3;
    put(0, n0);
    put(1, n1);
    put(2, n2 ^ t);
    put(3, (n3 << 11) | (n3 >> 21));
    return result;
}

// 0 to max from 32 random bits, max at least 1.
inline std::int32_t random_scaled(std::uint32_t bits, std::int32_t max) {
    const std::uint64_t range = static_cast<std::uint64_t>(max) + 1;
    return static_cast<std::int32_t>((static_cast<std::uint64_t>(bits) * range) >> 32);
}

inline std::int32_t random_int(std::int32_t max) {
    if (!random_state.seeded) return random_int_out_of_line(max);
    if (max <= 0) return 0;
    return random_scaled(random_next_word(random_state), max);
}

}  // namespace tinydesk
