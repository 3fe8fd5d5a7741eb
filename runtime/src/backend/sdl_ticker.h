// When a look at input is worth fetching the desktop's events: once the
// kernel's clock has ticked since the last. Programs may look after every
// pixel, so a look must cost next to nothing in between: a thread of its own
// raises a flag once a tick, and a look that finds it down is one load. While
// no one looks (the program sleeps or waits), the thread waits for a look
// instead of ticking on.
#pragma once

#include <atomic>
#include <thread>

namespace tinydesk {

class LookTicker {
public:
    LookTicker();
    ~LookTicker();
    LookTicker(const LookTicker&) = delete;
    LookTicker& operator=(const LookTicker&) = delete;

    // Whether this look should fetch the events: true once a tick (and at
    // first), and it takes the tick.
    bool take() {
        if (due_.load(std::memory_order_relaxed) == 0) return false;
        due_.store(0, std::memory_order_relaxed);
        due_.notify_one();
        return true;
    }
    // The next look fetches whatever the tick (something may have come).
    void raise() { due_.store(1, std::memory_order_relaxed); }

private:
    void tick();

    std::atomic<int> due_{1};
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

}  // namespace tinydesk
