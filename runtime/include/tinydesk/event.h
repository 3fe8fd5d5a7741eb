// Event facility: the event pump of the program's windows.
#pragma once

#include <cstdint>

#include "tinydesk/types.h"

namespace tinydesk {

// Takes one pending event without waiting: event_none when there is none.
WindowEvent event_poll();

// Waits until an event comes and takes it.
WindowEvent event_wait();

// Waits at most timeout_ms for an event; with 0, takes a pending one or answers
// event_none at once.
WindowEvent event_wait(int timeout_ms);

// What the event last taken by event_poll or event_wait carries: the gadget's
// number of an event_gadget (13100), the shortcut's id of an event_menu
// (13101); 0 for other events and after event_none.
int event_get_item();

// The parameter of the event last taken: the timer's id of an event_timer
// (275, SetTimer); 0 for other events and after event_none.
std::uintptr_t event_get_wparam();

}  // namespace tinydesk
