#include "tinydesk/event.h"

#include <algorithm>

#include "backend/backend.h"
#include "draw_state.h"
#include "event_sources.h"
#include "window_record.h"

namespace tinydesk {

namespace {
// The next event of any window, oldest window first.
WindowEvent take_event() {
    draw_show_window_changes();
    for (WindowRecord* window : all_windows()) {
        if (!window->events.empty()) {
            const WindowEvent event = window->events.front();
            window->events.pop_front();
            return event;
        }
    }
    return event_none;
}

// The earlier of a deadline and the next work of an event source.
Ticks wake_time(Ticks deadline) {
    const Ticks due = next_event_source_due();
    if (due == no_deadline) return deadline;
    return deadline == no_deadline ? due : std::min(due, deadline);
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
        backend().wait_for_input(wake_time(no_deadline));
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
        pump.wait_for_input(wake_time(deadline));
    }
}

}  // namespace tinydesk
