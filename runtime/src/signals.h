// Ending from outside: Ctrl+C (SIGINT) and SIGTERM end a program through its
// end routine, whatever it has open, the next time it reaches the runtime.
#pragma once

namespace tinydesk {

// Takes SIGINT and SIGTERM for the runtime (before any library can).
void take_ending_signals();

// Whether an ending signal has come and not yet been acted on.
bool ending_signal_pending();

// Runs the end routine when an ending signal has come (once).
void end_if_signalled();

}  // namespace tinydesk
