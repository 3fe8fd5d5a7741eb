/*
 * Keeps pointers to sources it does not own, each listed once, and asks them afresh for their due
 * times on every call, so a source must be removed before it is destroyed.
 */
#include "event_sources.h"

#include <algorithm>
#include <vector>

namespace tinydesk {

namespace {
std::vector<EventSource*> sources;
}

void add_event_source(EventSource& source) {
    if (std::find(sources.begin(), sources.end(), &source) == sources.end()) sources.push_back(&source);
}

void remove_event_source(EventSource& source) { std::erase(sources, &source); }

Ticks next_event_source_due() {
    Ticks earliest = no_deadline;
    for (EventSource* source : sources) {
        const Ticks due = source->next_due();
        if (due != no_deadline && (earliest == no_deadline || due < earliest)) earliest = due;
    }
    return earliest;
}

void run_due_event_sources() {
    const Ticks now = backend().now();
    // A copy: a source's work may add or remove sources.
    const std::vector<EventSource*> due_now = sources;
    for (EventSource* source : due_now) {
        // Looked up before it is touched, since an earlier source's work may have removed and
        // destroyed it.
        if (std::find(sources.begin(), sources.end(), source) == sources.end()) continue;
        const Ticks due = source->next_due();
        if (due != no_deadline && due <= now) source->run_due();
    }
}

}  // namespace tinydesk
