#include "tinydesk/event.h"

#include <algorithm>

#include "backend/backend.h"
#include "draw_state.h"
#include "gadget_input.h"
#include "event_sources.h"
#include "timer.h"
#include "window_record.h"

namespace tinydesk {

namespace {
// What the last event taken carried.
PostedEvent last_taken;

// The next event of any window, oldest window first.
WindowEvent take_event() {
    draw_show_window_changes();
    gadgets_follow_images();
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

// The earlier of two times (no_deadline: none).
Ticks earlier(Ticks a, Ticks b) {
    if (a == no_deadline) return b;
    return b == no_deadline ? a : std::min(a, b);
}

// The earlier of a deadline, the next timer's and the next work of an event
// source (no_deadline: none of them).
Ticks earlier_with_timers(Ticks deadline) {
    return earlier(earlier(deadline, timers_next_due()), next_event_source_due());
}
}  // namespace

WindowEvent event_poll() {
    backend().event_call();
    backend().pump();
    run_due_event_sources();
    return take_event();
}

WindowEvent event_wait() {
    backend().event_call();
    for (;;) {
        backend().pump();
        run_due_event_sources();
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
        run_due_event_sources();
        if (WindowEvent event = take_event()) return event;
        if (pump.now() >= deadline) return event_none;
        pump.wait_for_input(earlier_with_timers(deadline));
    }
}

int event_get_item() { return last_taken.item; }

std::uintptr_t event_get_wparam() { return last_taken.wparam; }

}  // namespace tinydesk
