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

// The generator's next 32 bits (xoshiro128**).
inline std::uint32_t random_next_word(RandomState& state) {
    std::uint32_t* const s = state.word;
    const std::uint32_t scaled = s[1] * 5;
    const std::uint32_t result = ((scaled << 7) | (scaled >> 25)) * 9;
    const std::uint32_t t = s[1] << 9;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = (s[3] << 11) | (s[3] >> 21);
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
