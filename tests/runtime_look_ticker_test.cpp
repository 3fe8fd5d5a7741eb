// The SDL backend's look ticker: a look fetches events at first, then not
// until the next tick; a raise makes the next look fetch; a ticker that no one
// looks at waits for a look, and still ends with the backend.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "backend/sdl_ticker.h"
#include "tinydesk/program.h"

using namespace tinydesk;

const ProgramDescription tinydesk::program_description{"runtime_look_ticker_test", "tests", DrawingVariant::none};

namespace {
// Looks until one fetches; false when none has in `seconds`.
bool a_look_fetches_within(LookTicker& looks, int seconds) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < give_up) {
        if (looks.take()) return true;
        std::this_thread::yield();
    }
    return false;
}
}  // namespace

TEST(LookTicker, TheFirstLookFetchesAndTheNextOnesOnlyAfterATick) {
    LookTicker looks;
    EXPECT_TRUE(looks.take());
    // Looks straight after are no fetch (a tick is a millisecond at least).
    int fetches = 0;
    for (int look = 0; look < 1000; ++look) fetches += looks.take() ? 1 : 0;
    EXPECT_LE(fetches, 1);
    for (int tick = 0; tick < 3; ++tick) EXPECT_TRUE(a_look_fetches_within(looks, 5)) << "tick " << tick;
}

TEST(LookTicker, ARaiseMakesTheNextLookFetch) {
    LookTicker looks;
    ASSERT_TRUE(looks.take());
    looks.raise();
    EXPECT_TRUE(looks.take());
}

TEST(LookTicker, ATickerNoOneLooksAtWaitsForALookThenTicksAgain) {
    LookTicker looks;
    ASSERT_TRUE(looks.take());
    // Ticks pass with no look: the one raised flag waits for the next look.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_TRUE(looks.take());
    EXPECT_TRUE(a_look_fetches_within(looks, 5));
    // Left waiting for a look, it still ends when the backend does.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
}
