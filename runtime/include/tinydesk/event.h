// Event facility: the event pump of the program's windows.
#pragma once

#include "tinydesk/types.h"

namespace tinydesk {

// Takes one pending event without waiting: event_none when there is none.
WindowEvent event_poll();

// Waits until an event comes and takes it.
WindowEvent event_wait();

// Waits at most timeout_ms for an event; with 0, takes a pending one or answers
// event_none at once.
WindowEvent event_wait(int timeout_ms);

}  // namespace tinydesk
