#include "input.h"

#include <array>

#include "tinydesk/types.h"

namespace tinydesk {

namespace {
struct KeyState {
    bool held = false;
    bool down_since_taken = false;  // went down since the keyboard last took it
};
std::array<KeyState, scancode::count> keys;
std::array<bool, 256> virtual_key_pressed{};  // pressed since the previous query

struct ButtonState {
    bool held = false;
    bool down_since_taken = false;
};
std::array<ButtonState, 4> buttons;
int screen_pointer_x = -1;
int screen_pointer_y = -1;

bool valid_key(int scan_code) { return scan_code > 0 && scan_code < scancode::count; }
}  // namespace

void input_key(int scan_code, bool down) {
    if (!valid_key(scan_code)) return;
    KeyState& state = keys[static_cast<std::size_t>(scan_code)];
    if (down && !state.held) {
        state.down_since_taken = true;
        if (int vk = virtual_key_of(scan_code)) virtual_key_pressed[static_cast<std::size_t>(vk)] = true;
    }
    state.held = down;
}

void input_mouse_button(int button, bool down) {
    if (button < 1 || button > 3) return;
    ButtonState& state = buttons[static_cast<std::size_t>(button)];
    if (down && !state.held) state.down_since_taken = true;
    state.held = down;
}

void input_screen_pointer(int x, int y) {
    screen_pointer_x = x;
    screen_pointer_y = y;
}

bool input_take_key_down(int scan_code) {
    if (!valid_key(scan_code)) return false;
    KeyState& state = keys[static_cast<std::size_t>(scan_code)];
    const bool seen = state.held || state.down_since_taken;
    state.down_since_taken = false;
    return seen;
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

bool input_take_button_down(int button) {
    if (button < 1 || button > 3) return false;
    ButtonState& state = buttons[static_cast<std::size_t>(button)];
    const bool seen = state.held || state.down_since_taken;
    state.down_since_taken = false;
    return seen;
}

int input_screen_pointer_x() { return screen_pointer_x; }
int input_screen_pointer_y() { return screen_pointer_y; }

bool input_virtual_key_held(int virtual_key) {
    for (int scan = 1; scan < scancode::count; ++scan) {
        if (keys[static_cast<std::size_t>(scan)].held && virtual_key_of(scan) == virtual_key) return true;
    }
    return false;
}

bool input_take_virtual_key_pressed(int virtual_key) {
    if (virtual_key < 0 || virtual_key > 255) return false;
    const bool pressed = virtual_key_pressed[static_cast<std::size_t>(virtual_key)];
    virtual_key_pressed[static_cast<std::size_t>(virtual_key)] = false;
    return pressed;
}

}  // namespace tinydesk
