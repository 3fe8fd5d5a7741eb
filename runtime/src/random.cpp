/*
 * Keeps one generator state for the program and draws scaled integers from it, singly or in bulk,
 * seeding it from the thread and clock on the first draw unless random_seed ran before.
 */
#include "tinydesk/random.h"

#include <chrono>
#include <functional>
#include <thread>

namespace tinydesk {

RandomState random_state{};

namespace {
void seed_from_thread_and_time() {
    const auto thread = std::hash<std::thread::id>{}(std::this_thread::get_id());
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    random_seed(static_cast<std::uint32_t>(thread ^ static_cast<std::size_t>(ticks)));
}
}  // namespace

void random_seed(std::uint32_t seed) {
    // splitmix32 spreads one word over the whole state
    for (auto& word : random_state.word) {
        // The four different sums go through a mix that maps distinct words to distinct words, so
        // at most one state word is zero.
        seed += 0x9E3779B9u;
        std::uint32_t z = seed;
        z = (z ^ (z >> 16)) * 0x85EBCA6Bu;
        z = (z ^ (z >> 13)) * 0xC2B2AE35u;
        word = z ^ (z >> 16);
    }
    random_state.seeded = true;
}

std::int32_t random_int_out_of_line(std::int32_t max) {
    if (!random_state.seeded) seed_from_thread_and_time();
    if (max <= 0) return 0;
    return random_scaled(random_next_word(random_state), max);
}

void random_ints(std::int32_t max, std::int32_t* out, int count) {
    if (count <= 0) return;
    if (!random_state.seeded) seed_from_thread_and_time();
    if (max <= 0) {
        for (int k = 0; k < count; ++k) out[k] = 0;
        return;
    }
    // The steps run on local copies, stored back after the loop so that the next draw continues
    // from here.
    std::uint32_t s0 = random_state.word[0], s1 = random_state.word[1], s2 = random_state.word[2],
                  s3 = random_state.word[3];
    for (int k = 0; k < count; ++k) out[k] = random_scaled(random_step(s0, s1, s2, s3), max);
    random_state.word[0] = s0;
    random_state.word[1] = s1;
    random_state.word[2] = s2;
    random_state.word[3] = s3;
}

}  // namespace tinydesk
