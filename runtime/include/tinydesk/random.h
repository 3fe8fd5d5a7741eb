// Random facility.
#pragma once

#include <cstdint>

namespace tinydesk {

// A random integer from 0 to max inclusive.
std::int32_t random_int(std::int32_t max);

// Seeds the generator (the runtime does so at start; tests may again).
void random_seed(std::uint32_t seed);

}  // namespace tinydesk
