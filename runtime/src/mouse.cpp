#include "tinydesk/mouse.h"

#include <array>

#include "backend/backend.h"
#include "input.h"

namespace tinydesk {

namespace {
bool started = false;
std::array<bool, 4> pressed{};
}  // namespace

int mouse_init() {
    started = backend().may_start("mouse");
    return started ? 1 : 0;
}

void mouse_examine() {
    if (!started) return;
    backend().pump();
    for (int button = 1; button <= 3; ++button) pressed[static_cast<std::size_t>(button)] = input_button_down(button);
}

int mouse_is_pressed(int button) {
    if (button < 1 || button > 3) return 0;
    return pressed[static_cast<std::size_t>(button)] ? 1 : 0;
}

}  // namespace tinydesk
