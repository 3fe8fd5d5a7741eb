#include "backend/sdl_ticker.h"

#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <ctime>

namespace tinydesk {

namespace {
// The kernel's tick, as the coarse clock tells it, within 1 and 10 ms.
timespec tick_length() {
    timespec resolution{};
    long nanoseconds = 4'000'000;
    if (clock_getres(CLOCK_MONOTONIC_COARSE, &resolution) == 0 && resolution.tv_sec == 0) nanoseconds = resolution.tv_nsec;
    return {0, std::clamp(nanoseconds, 1'000'000L, 10'000'000L)};
}
}  // namespace

LookTicker::LookTicker() {
    // Ending signals are the main thread's: they must cut its sleeps short.
    sigset_t all, previous;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &previous);
    thread_ = std::thread([this] { tick(); });
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

LookTicker::~LookTicker() {
    stopping_.store(true);
    due_.store(0);
    due_.notify_all();
    thread_.join();
}

void LookTicker::tick() {
    const timespec length = tick_length();
    while (!stopping_.load()) {
        timespec left = length;
        while (nanosleep(&left, &left) != 0) {
        }
        if (stopping_.load()) break;
        // The last tick was never taken: no one looks, so wait for a look.
        if (due_.exchange(1) == 1) due_.wait(1);
    }
}

}  // namespace tinydesk
