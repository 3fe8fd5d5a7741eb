/*
 * Holds one state for each scan code and mouse button, written by the reporting functions and read
 * by the polling ones. Some readings also write: they let a scripted tap go, or clear a remembered
 * press or release. Such changes move one shared count, by which keyboard_examine decides whether
 * to go through the keys again.
 */
#include "input.h"

#include <array>

#include "tinydesk/types.h"

namespace tinydesk {

namespace {
struct KeyState {
    bool held = false;
    bool released_since_taken = false;  // let go since the keyboard last collected releases
    bool tapped = false;                // a scripted tap: let go once it has been read down
};
std::array<KeyState, scancode::count> keys;
// Indexed by virtual key, so keys that share a code share a flag: scan codes 42 and 54 both set
// 0x10.
std::array<bool, 256> virtual_key_pressed{};  // pressed since the previous query

// Indexed by button number from 1 to 3; slot 0 stays false.
std::array<bool, 4> buttons_held{};
int screen_pointer_x = -1;
int screen_pointer_y = -1;

std::uint64_t changes = 0;

bool valid_key(int scan_code) { return scan_code > 0 && scan_code < scancode::count; }

// A tap is let go by the first reading that has seen it down.
void end_tap(KeyState& state, int scan_code) {
    if (!state.tapped) return;
    state.tapped = false;
    // Going through input_key records the release and moves the count, so the next examination
    // looks again, finds the key up and collects its character.
    input_key(scan_code, false);
}
}  // namespace

void input_key(int scan_code, bool down) {
    if (!valid_key(scan_code)) return;
    KeyState& state = keys[static_cast<std::size_t>(scan_code)];
    ++changes;
    // Only a change from up to down counts as a press; a repeated down report for a held key
    // leaves the flag alone.
    if (down && !state.held) {
        if (int vk = virtual_key_of(scan_code)) virtual_key_pressed[static_cast<std::size_t>(vk)] = true;
    }
    if (!down && state.held) state.released_since_taken = true;
    if (!down) state.tapped = false;
    state.held = down;
}

void input_key_tap(int scan_code) {
    if (!valid_key(scan_code)) return;
    input_key(scan_code, true);
    keys[static_cast<std::size_t>(scan_code)].tapped = true;
    ++changes;
}

void input_mouse_button(int button, bool down) {
    if (button < 1 || button > 3) return;
    buttons_held[static_cast<std::size_t>(button)] = down;
    ++changes;
}

void input_screen_pointer(int x, int y) {
    screen_pointer_x = x;
    screen_pointer_y = y;
    ++changes;
}

bool input_read_key_down(int scan_code) {
    if (!valid_key(scan_code)) return false;
    KeyState& state = keys[static_cast<std::size_t>(scan_code)];
    // Read before the tap ends, so that the reading which lets the key go still reports it down.
    const bool down = state.held;
    end_tap(state, scan_code);
    return down;
}

bool input_take_key_released(int scan_code) {
    if (!valid_key(scan_code)) return false;
    KeyState& state = keys[static_cast<std::size_t>(scan_code)];
    const bool released = state.released_since_taken;
    if (released) ++changes;
    state.released_since_taken = false;
    return released;
}

bool input_shift_down() {
    return keys[scancode::left_shift].held || keys[scancode::right_shift].held;
}

bool input_modifier_down() {
    constexpr int modifiers[] = {scancode::left_shift, scancode::right_shift, 29, 157, 56, 184};  // Shift, Ctrl, Alt
    for (const int scan : modifiers) {
        if (keys[static_cast<std::size_t>(scan)].held) return true;
    }
    return false;
}

bool input_button_down(int button) {
    return button >= 1 && button <= 3 && buttons_held[static_cast<std::size_t>(button)];
}

void input_buttons_held(bool (&held)[4]) {
    held[0] = false;
    for (std::size_t button = 1; button <= 3; ++button) held[button] = buttons_held[button];
}

std::uint64_t input_changes() { return changes; }

int input_screen_pointer_x() { return screen_pointer_x; }
int input_screen_pointer_y() { return screen_pointer_y; }

bool input_virtual_key_held(int virtual_key) {
    bool held = false;
    for (int scan = 1; scan < scancode::count; ++scan) {
        KeyState& state = keys[static_cast<std::size_t>(scan)];
        // The search goes on after a match, so that taps on all keys sharing the code end in the
        // same query.
        if (!state.held || virtual_key_of(scan) != virtual_key) continue;
        held = true;
        end_tap(state, scan);
    }
    return held;
}

bool input_take_virtual_key_pressed(int virtual_key) {
    if (virtual_key < 0 || virtual_key > 255) return false;
    const bool pressed = virtual_key_pressed[static_cast<std::size_t>(virtual_key)];
    // A query that finds nothing leaves the count still, so polling alone does not make
    // keyboard_examine go through the keys.
    if (pressed) ++changes;
    virtual_key_pressed[static_cast<std::size_t>(virtual_key)] = false;
    return pressed;
}

}  // namespace tinydesk
