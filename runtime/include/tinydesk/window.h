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

}  // namespace tinydesk
