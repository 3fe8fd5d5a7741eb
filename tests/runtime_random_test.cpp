// The random facility: worked draws of known seeds, and the inline draw
// against the out-of-line one and against runs drawn at once, over every kind
// of bound.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tinydesk/program.h"
#include "tinydesk/random.h"

using namespace tinydesk;

const ProgramDescription tinydesk::program_description{"runtime_random_test", "tests", DrawingVariant::none};

namespace {
constexpr std::int32_t bounds[] = {128, 64, 1, 0, -5, 2147483647, 1000};

template <class Draw>
std::vector<std::int32_t> draws(std::uint32_t seed, int rounds, Draw draw) {
    random_seed(seed);
    std::vector<std::int32_t> drawn;
    for (int round = 0; round < rounds; ++round)
        for (const std::int32_t max : bounds) drawn.push_back(draw(max));
    return drawn;
}
}  // namespace

// A seed repeats a run exactly, on every machine: these are xoshiro128**'s
// first draws after splitmix32 has spread the seed, a bound of 0 or less
// drawing nothing.
TEST(Random, WorkedDrawsOfKnownSeeds) {
    const std::vector<std::int32_t> seed_1 = {73, 49, 1, 0, 0, 1052310914, 471};
    const std::vector<std::int32_t> seed_3 = {92, 41, 0, 0, 0, 2136500917, 584};
    EXPECT_EQ(draws(1, 1, random_int), seed_1);
    EXPECT_EQ(draws(3, 1, random_int), seed_3);
    EXPECT_EQ(draws(1, 1, random_int_out_of_line), seed_1);
}

TEST(Random, TheInlineDrawIsTheOutOfLineOne) {
    for (const std::uint32_t seed : {0u, 1u, 3u, 0xFFFFFFFFu}) {
        const std::vector<std::int32_t> inline_draws = draws(seed, 5000, random_int);
        EXPECT_EQ(inline_draws, draws(seed, 5000, random_int_out_of_line)) << "seed " << seed;
        // Taking turns, the two share one generator.
        random_seed(seed);
        for (std::size_t k = 0; k < inline_draws.size(); ++k) {
            const std::int32_t max = bounds[k % std::size(bounds)];
            ASSERT_EQ(k % 2 ? random_int(max) : random_int_out_of_line(max), inline_draws[k]) << "seed " << seed << " draw " << k;
        }
    }
}

// A run drawn at once gives the single draws' numbers and leaves the generator
// where they would: the draws after it are the same too.
TEST(Random, ARunDrawnAtOnceIsItsSingleDraws) {
    for (const std::int32_t max : bounds) {
        for (const int count : {0, 1, 480}) {
            random_seed(7);
            std::vector<std::int32_t> one_by_one;
            for (int k = 0; k < count; ++k) one_by_one.push_back(random_int(max));
            for (int k = 0; k < 3; ++k) one_by_one.push_back(random_int(1000));
            random_seed(7);
            std::vector<std::int32_t> at_once(count + 3, -1);
            random_ints(max, at_once.data(), count);
            for (int k = count; k < count + 3; ++k) at_once[k] = random_int(1000);
            EXPECT_EQ(at_once, one_by_one) << "max " << max << " count " << count;
        }
    }
    random_seed(7);
    const std::int32_t first = random_int(1000);
    random_seed(7);
    random_ints(1000, nullptr, -2);  // nothing drawn, nothing written
    EXPECT_EQ(random_int(1000), first);
}
