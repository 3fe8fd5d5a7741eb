#include "signals.h"

#include <signal.h>
#include <unistd.h>

#include <csignal>

#include "ending.h"

namespace tinydesk {

namespace {
volatile std::sig_atomic_t pending = 0;

// Only a flag is set here: the end routine closes windows, the screen and the
// sound device, which no signal handler may do. A second signal before the
// program has reached the runtime (a long computation) ends it at once.
extern "C" void on_ending_signal(int number) {
    if (pending != 0) _exit(128 + number);
    pending = number;
}
}  // namespace

void take_ending_signals() {
    struct sigaction action {};
    action.sa_handler = on_ending_signal;
    sigemptyset(&action.sa_mask);
    // Waits are woken (EINTR) so that the flag is seen soon.
    action.sa_flags = 0;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool ending_signal_pending() { return pending != 0; }

void end_if_signalled() {
    if (pending == 0) return;
    // A signal during the end routine changes nothing: it is ending already.
    static bool acted = false;
    if (acted) return;
    acted = true;
    end_program("signal");
}

}  // namespace tinydesk
