// The headless backend built from settings already read: what the factory
// does after reading the environment, open to the runtime's own tests.
#pragma once

#include <functional>
#include <memory>

#include "backend/backend.h"
#include "backend/script.h"

namespace tinydesk {

// Hears of each script action as it is applied, with the clock at that moment.
using ActionObserver = std::function<void(const ScriptAction& action, Ticks clock)>;

// Opens the log, seeds RandomInt, queues the script's answers, creates the
// capture folder, reads the desktop picture and applies the actions due at
// start. A setting that fails here ends the run with exit code 2 and a
// message naming it.
std::unique_ptr<Backend> make_headless_backend(HeadlessSettings settings, ActionObserver observer = {});

}  // namespace tinydesk
