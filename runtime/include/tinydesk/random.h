// Random facility.
#pragma once

#include <cstdint>

namespace tinydesk {

// A random integer from 0 to max inclusive (0 when max is 0 or less, without
// drawing). The generator is xoshiro128**, the same on every machine, so a
// seed repeats a run exactly.
inline std::int32_t random_int(std::int32_t max);

// `count` draws of random_int(max) in a row, into `out`: the same numbers, a
// little faster than one call each, as the generator's words stay in
// registers between them.
void random_ints(std::int32_t max, std::int32_t* out, int count);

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

// One step of xoshiro128** on its four words: the step's 32 bits.
inline std::uint32_t random_step(std::uint32_t& s0, std::uint32_t& s1, std::uint32_t& s2, std::uint32_t& s3) {
    const std::uint32_t scaled = s1 * 5;
    const std::uint32_t result = ((scaled << 7) | (scaled >> 25)) * 9;
    const std::uint32_t t = s1 << 9;
    const std::uint32_t n2 = s2 ^ s0;
    const std::uint32_t n3 = s3 ^ s1;
    s1 = s1 ^ n2;
    s0 = s0 ^ n3;
    s2 = n2 ^ t;
    s3 = (n3 << 11) | (n3 >> 21);
    return result;
}

// The generator's next 32 bits. The words are read and written one at a time
// (relaxed atomics are plain moves here): left to itself the compiler packs
// the four stores into one vector store, and the next draw's word loads then
// wait for it to reach memory instead of being forwarded.
inline std::uint32_t random_next_word(RandomState& state) {
    std::uint32_t* const word = state.word;
    std::uint32_t s0 = __atomic_load_n(&word[0], __ATOMIC_RELAXED), s1 = __atomic_load_n(&word[1], __ATOMIC_RELAXED),
                  s2 = __atomic_load_n(&word[2], __ATOMIC_RELAXED), s3 = __atomic_load_n(&word[3], __ATOMIC_RELAXED);
    const std::uint32_t result = random_step(s0, s1, s2, s3);
    __atomic_store_n(&word[0], s0, __ATOMIC_RELAXED);
    __atomic_store_n(&word[1], s1, __ATOMIC_RELAXED);
    __atomic_store_n(&word[2], s2, __ATOMIC_RELAXED);
    __atomic_store_n(&word[3], s3, __ATOMIC_RELAXED);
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
