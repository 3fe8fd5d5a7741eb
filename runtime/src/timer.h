// Window timers (SetTimer): each one posts event_timer to its window with its
// id as the event's wparam, once a period, on the backend's clock (virtual
// time headless). Like Windows, a timer whose event still waits in the queue
// posts no second one, and periods missed while the program was busy are
// dropped rather than queued.
#pragma once

#include <cstdint>

#include "backend/backend.h"
#include "tinydesk/types.h"

namespace tinydesk {

// Starts (or restarts, with the new period) the timer `id` of the window with
// that handle; the first event comes one period from now. Periods below
// 10 ms count as 10 ms, as on Windows. False when there is no such window.
bool timer_set(Handle window, std::uintptr_t id, int period_ms);
// Stops a timer; false when there was none.
bool timer_kill(Handle window, std::uintptr_t id);
// Posts the events of the timers that are due by the backend's clock.
void timers_post_due();
// When the next timer is due, or no_deadline when there is none.
Ticks timers_next_due();
// A window closes: its timers stop.
void timers_forget_window(Handle window);
// The end routine's step.
void release_timers();

}  // namespace tinydesk
