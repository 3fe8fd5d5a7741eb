/*
 * Owns the one backend, picked by an environment variable and built at the latest when first asked
 * for.
 */
#include "backend/backend.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "signals.h"

namespace tinydesk {

namespace {
std::unique_ptr<Backend> chosen;
}

void start_backend() {
    const char* name = std::getenv("TINYDESK_BACKEND");
    // Unset or empty means sdl; the match is exact, so "SDL" ends the run with code 2.
    if (name == nullptr || *name == '\0' || std::strcmp(name, "sdl") == 0) {
        chosen = make_sdl_backend();
    } else if (std::strcmp(name, "headless") == 0) {
        chosen = make_headless_backend();
    } else {
        std::fprintf(stderr, "tinydesk: TINYDESK_BACKEND: '%s' is neither 'sdl' nor 'headless'\n", name);
        std::exit(2);
    }
}

void stop_backend() { chosen.reset(); }

Backend& backend() {
    // Every facility goes through here: an ending signal is acted on at once.
    if (ending_signal_pending()) end_if_signalled();
    // After stop_backend the next call lands here and builds a new backend.
    if (!chosen) start_backend();
    return *chosen;
}

}  // namespace tinydesk
