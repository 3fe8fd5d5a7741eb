#include "tinydesk/random.h"

#include <chrono>
#include <functional>
#include <thread>

namespace tinydesk {

namespace {
// xoshiro128** : small, fast and the same on every machine, so a seed
// repeats a run exactly.
std::uint32_t state[4];
bool seeded = false;

std::uint32_t rotl(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

std::uint32_t next() {
    const std::uint32_t result = rotl(state[1] * 5, 7) * 9;
    const std::uint32_t t = state[1] << 9;
    state[2] ^= state[0];
    state[3] ^= state[1];
    state[1] ^= state[2];
    state[0] ^= state[3];
    state[2] ^= t;
    state[3] = rotl(state[3], 11);
    return result;
}

void seed_from_thread_and_time() {
    const auto thread = std::hash<std::thread::id>{}(std::this_thread::get_id());
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    random_seed(static_cast<std::uint32_t>(thread ^ static_cast<std::size_t>(ticks)));
}
}  // namespace

void random_seed(std::uint32_t seed) {
    // splitmix32 spreads one word over the whole state
    for (auto& word : state) {
        seed += 0x9E3779B9u;
        std::uint32_t z = seed;
        z = (z ^ (z >> 16)) * 0x85EBCA6Bu;
        z = (z ^ (z >> 13)) * 0xC2B2AE35u;
        word = z ^ (z >> 16);
    }
    seeded = true;
}

std::int32_t random_int(std::int32_t max) {
    if (!seeded) seed_from_thread_and_time();
    if (max <= 0) return 0;
    const std::uint64_t range = static_cast<std::uint64_t>(max) + 1;
    return static_cast<std::int32_t>((static_cast<std::uint64_t>(next()) * range) >> 32);
}

}  // namespace tinydesk
