// The live state of keys and mouse buttons, fed by the backend and read by
// the keyboard and mouse facilities and GetAsyncKeyState.
#pragma once

#include <cstdint>

#include "tinydesk/types.h"

namespace tinydesk {

// The backend reports a key (by scan code) going down or up.
void input_key(int scan_code, bool down);
// A scripted tap: down now, and let go by the first reading that sees it down
// (a keyboard examination or a GetAsyncKeyState query of the key).
void input_key_tap(int scan_code);
void input_mouse_button(int button, bool down);
// The pointer on a full screen, in screen coordinates.
void input_screen_pointer(int x, int y);

// For the keyboard and mouse facilities: the state at the moment of reading.
// A press that begins and ends between two readings is not seen.
bool input_read_key_down(int scan_code);
// Whether the key was let go since the previous call for that key (typed characters).
bool input_take_key_released(int scan_code);
bool input_shift_down();
// Whether Shift, Ctrl or Alt is held.
bool input_modifier_down();
bool input_button_down(int button);
// The three buttons' state, left, right and middle at [1], [2] and [3].
void input_buttons_held(bool (&held)[4]);

// A count that moves on every change of the keys', buttons' or pointer's state
// (readings that let a tap go or take a release included): an examination that
// finds the count it started from last time would find everything as it was.
std::uint64_t input_changes();
int input_screen_pointer_x();
int input_screen_pointer_y();

// For GetAsyncKeyState: held now, and pressed since the previous query of the key.
bool input_virtual_key_held(int virtual_key);
bool input_take_virtual_key_pressed(int virtual_key);

// The virtual-key code of a scan code (0 when it has none).
int virtual_key_of(int scan_code);
// The character a released key types (0 for none), with or without Shift.
char character_of(int scan_code, bool shift);

}  // namespace tinydesk
