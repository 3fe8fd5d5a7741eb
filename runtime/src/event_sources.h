// Work that runs on the main thread inside the event calls, when it is due:
// a capture window's preview frames. The event calls wake for it as they
// would for an event, and run it before they look at the queues.
#pragma once

#include "backend/backend.h"

namespace tinydesk {

class EventSource {
public:
    virtual ~EventSource() = default;
    // When it next has work; no_deadline when it has none to come.
    virtual Ticks next_due() = 0;
    // Its work due by now (the clock has reached next_due()).
    virtual void run_due() = 0;
};

// A source stays known until it is removed; removing it inside run_due is allowed.
void add_event_source(EventSource& source);
void remove_event_source(EventSource& source);

// The earliest next_due() of every source, or no_deadline.
Ticks next_event_source_due();
// Runs each source whose work is due.
void run_due_event_sources();

}  // namespace tinydesk
