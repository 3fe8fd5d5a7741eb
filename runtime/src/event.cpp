#include "tinydesk/event.h"

#include <algorithm>

#include "backend/backend.h"
#include "draw_state.h"
#include "timer.h"
#include "window_record.h"

namespace tinydesk {

namespace {
// What the last event taken carried.
PostedEvent last_taken;

// The next event of any window, oldest window first.
WindowEvent take_event() {
    draw_show_window_changes();
    timers_post_due();
    for (WindowRecord* window : all_windows()) {
        if (!window->events.empty()) {
            last_taken = window->events.front();
            window->events.pop_front();
            return last_taken.event;
        }
    }
    last_taken = {};
    return event_none;
}

// The earlier of a deadline and the next timer's (no_deadline: neither).
Ticks earlier_with_timers(Ticks deadline) {
    const Ticks timer = timers_next_due();
    if (timer == no_deadline) return deadline;
    return deadline == no_deadline ? timer : std::min(deadline, timer);
}
}  // namespace

WindowEvent event_poll() {
    backend().event_call();
    backend().pump();
    return take_event();
}

WindowEvent event_wait() {
    backend().event_call();
    for (;;) {
        backend().pump();
        if (WindowEvent event = take_event()) return event;
        backend().wait_for_input(earlier_with_timers(no_deadline));
    }
}

WindowEvent event_wait(int timeout_ms) {
    Backend& pump = backend();
    pump.event_call();
    const Ticks deadline = pump.now() + static_cast<Ticks>(timeout_ms < 0 ? 0 : timeout_ms) * ticks_per_ms;
    for (;;) {
        pump.pump();
        if (WindowEvent event = take_event()) return event;
        if (pump.now() >= deadline) return event_none;
        pump.wait_for_input(earlier_with_timers(deadline));
    }
}

int event_get_item() { return last_taken.item; }

std::uintptr_t event_get_wparam() { return last_taken.wparam; }

}  // namespace tinydesk
