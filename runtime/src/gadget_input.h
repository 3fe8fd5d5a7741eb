// What the backends tell the gadget facility: the mouse and keys in a
// window, and the headless script's `gadget N state V`.
#pragma once

#include "window_record.h"

namespace tinydesk {

// The pointer moved to (x, y) of the window's client area.
void gadgets_pointer_moved(WindowRecord& window, int x, int y);
// A mouse button (1 left, 2 right, 3 middle) went down or up at (x, y).
void gadgets_button(WindowRecord& window, int button, bool down, int x, int y);
// A key (scan code) went down or up while the window had the keyboard:
// the gadget that has the keyboard takes it.
void gadgets_key(WindowRecord& window, int scan_code, bool down);

// The script sets gadget `number`'s state (a track bar's; other gadgets keep
// theirs) and the gadget gives its event. False when there is no such gadget.
bool gadget_script_state(int number, int state);

// Picture controls whose image has been freed show none from here on; the
// event facility calls this before it hands out an event.
void gadgets_follow_images();

}  // namespace tinydesk
