// Window facility: top-level windows of a given client size.
#pragma once

#include "tinydesk/types.h"

namespace tinydesk {

// Opens window `number` (closing any window of that number first) with a
// client area of width x height. Flag 1 centres it on the screen; the pop-up
// style 0x80000000 clamps its size to the screen. Answers its handle, or 0.
Handle window_open(int number, int x, int y, int width, int height, const Text& title,
                   WindowFlags flags = window_default);

// The window's system handle, or 0 when there is no such window.
Handle window_get_handle(int number);

// A canvas on the window's client area: what is drawn shows at once.
Canvas window_get_canvas(int number);

// The client area's current size (it follows the user's resizing); 0 without a window.
int window_get_width(int number);
int window_get_height(int number);

// The pointer in client coordinates, -1 each when it is outside the client area.
int window_get_mouse_x(int number);
int window_get_mouse_y(int number);

// Moves window `number` so that its outer top-left corner (the frame's, caption
// included) lies at (x, y) of the desktop, and gives its client area the size
// width x height. What was drawn stays where it was; new area is black. The
// window then has event_moved and event_resized queued for what changed. A
// missing window does nothing.
void window_resize(int number, int x, int y, int width, int height);

// With a non-zero `on`, window `number` stays above all other windows; with 0
// it is an ordinary window again. A missing window does nothing.
void window_set_topmost(int number, int on);

// While window `number` has the keyboard, pressing the key with the Windows
// virtual-key code `virtual_key` (no modifier) gives event_menu (13101) with
// `id` as its item (event_get_item). Adding a key again gives it the new id. A
// missing window does nothing.
void window_add_shortcut(int number, int virtual_key, int id);

}  // namespace tinydesk
