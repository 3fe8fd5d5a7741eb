#include "tinydesk/keyboard.h"

#include <array>
#include <cstdint>

#include "backend/backend.h"
#include "input.h"

namespace tinydesk {

namespace {
bool started = false;
std::array<bool, scancode::count> down_now{};
std::array<bool, scancode::count> down_before{};
Text typed;
// input_changes() when the keys were last gone through (the count never stands at this).
std::uint64_t changes_seen = ~std::uint64_t{0};
}  // namespace

int keyboard_init() {
    started = backend().may_start("keyboard");
    return started ? 1 : 0;
}

void keyboard_examine() {
    if (!started) return;
    backend().pump();
    down_before = down_now;
    // Nothing has changed since the last look went through the keys (its own
    // readings count): it would find them all as it left them.
    if (input_changes() == changes_seen) return;
    changes_seen = input_changes();
    const bool shift = input_shift_down();
    for (int scan = 1; scan < scancode::count; ++scan) {
        const auto i = static_cast<std::size_t>(scan);
        // Characters come from every release before this examination, even
        // one whose press no examination saw.
        if (input_take_key_released(scan)) {
            if (char c = character_of(scan, shift)) typed.push_back(c);
        }
        down_now[i] = input_read_key_down(scan);
    }
}

int keyboard_is_down(int scan_code) {
    if (scan_code <= 0 || scan_code >= scancode::count) return 0;
    return down_now[static_cast<std::size_t>(scan_code)] ? 128 : 0;
}

int keyboard_was_released(int scan_code) {
    if (scan_code <= 0 || scan_code >= scancode::count) return 0;
    const auto i = static_cast<std::size_t>(scan_code);
    return down_before[i] && !down_now[i] ? 1 : 0;
}

Text keyboard_read_chars() {
    Text chars;
    chars.swap(typed);
    return chars;
}

}  // namespace tinydesk
