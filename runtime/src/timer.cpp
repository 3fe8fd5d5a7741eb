/*
 * Holds the window timers in one list and turns those that have run out into window events.
 * timer_set adds or restarts an entry, timers_post_due moves each due entry to its next period and
 * posts its event, and timers_next_due gives the earliest time at which that call has work.
 */
#include "timer.h"

#include <algorithm>
#include <vector>

#include "window_record.h"

namespace tinydesk {

namespace {
constexpr int shortest_period_ms = 10;

struct Timer {
    Handle window = 0;
    std::uintptr_t id = 0;
    Ticks period = 0;
    Ticks due = 0;
};
// Holds at most one entry for a window and id, since timer_set looks for the pair before adding.
std::vector<Timer> timers;

std::vector<Timer>::iterator find_timer(Handle window, std::uintptr_t id) {
    return std::find_if(timers.begin(), timers.end(),
                        [&](const Timer& timer) { return timer.window == window && timer.id == id; });
}
}  // namespace

bool timer_set(Handle window, std::uintptr_t id, int period_ms) {
    if (find_window_by_handle(window) == nullptr) return false;
    // The lower bound also keeps the period above zero, which the division in timers_post_due
    // relies on.
    const Ticks period = static_cast<Ticks>(std::max(period_ms, shortest_period_ms)) * ticks_per_ms;
    const Ticks due = backend().now() + period;
    const auto found = find_timer(window, id);
    if (found != timers.end()) {
        found->period = period;
        found->due = due;
    } else {
        timers.push_back({window, id, period, due});
    }
    return true;
}

bool timer_kill(Handle window, std::uintptr_t id) {
    const auto found = find_timer(window, id);
    if (found == timers.end()) return false;
    timers.erase(found);
    return true;
}

void timers_post_due() {
    if (timers.empty()) return;
    const Ticks now = backend().now();
    for (Timer& timer : timers) {
        // With period 10, due 100 and now 135, due advances by 30 + 10 to 140, which keeps the
        // timer's original rhythm.
        if (timer.due > now) continue;
        // The missed periods are dropped: the next event comes at the next period's end.
        timer.due += (now - timer.due) / timer.period * timer.period + timer.period;
        // The due time has already moved on, so a timer whose last event still waits skips this
        // period and does not retry at once.
        WindowRecord* window = find_window_by_handle(timer.window);
        if (window != nullptr && !window_event_pending(*window, event_timer, timer.id))
            post_window_event(*window, event_timer, 0, timer.id);
    }
}

Ticks timers_next_due() {
    Ticks earliest = no_deadline;
    for (const Timer& timer : timers) {
        if (earliest == no_deadline || timer.due < earliest) earliest = timer.due;
    }
    return earliest;
}

void timers_forget_window(Handle window) {
    std::erase_if(timers, [&](const Timer& timer) { return timer.window == window; });
}

void release_timers() { timers.clear(); }

}  // namespace tinydesk
