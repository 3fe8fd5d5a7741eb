/*
 * Answers button queries from the state mouse_examine last took after pumping the backend; it
 * takes none until mouse_init succeeds, and buttons outside 1 to 3 read as up.
 */
#include "tinydesk/mouse.h"

#include "backend/backend.h"
#include "input.h"

namespace tinydesk {

namespace {
bool started = false;
bool pressed[4] = {};
}  // namespace

int mouse_init() {
    started = backend().may_start("mouse");
    return started ? 1 : 0;
}

void mouse_examine() {
    if (!started) return;
    backend().pump();
    input_buttons_held(pressed);
}

int mouse_is_pressed(int button) {
    if (button < 1 || button > 3) return 0;
    return pressed[static_cast<std::size_t>(button)] ? 1 : 0;
}

}  // namespace tinydesk
