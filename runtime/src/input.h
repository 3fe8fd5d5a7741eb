// The live state of keys and mouse buttons, fed by the backend and read by
// the keyboard and mouse facilities and GetAsyncKeyState.
#pragma once

#include "tinydesk/types.h"

namespace tinydesk {

// The backend reports a key (by scan code) going down or up.
void input_key(int scan_code, bool down);
void input_mouse_button(int button, bool down);
// The pointer on a full screen, in screen coordinates.
void input_screen_pointer(int x, int y);

// For the keyboard facility: whether the key has been down since the last
// call for that key (and is reported once even if let go since).
bool input_take_key_down(int scan_code);
bool input_shift_down();
// Whether Shift, Ctrl or Alt is held.
bool input_modifier_down();
bool input_take_button_down(int button);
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
