#include "tinydesk/event.h"

#include "backend/backend.h"
#include "draw_state.h"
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
        backend().wait_for_input(no_deadline);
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
        pump.wait_for_input(deadline);
    }
}

}  // namespace tinydesk
