// Screen facility: a double-buffered surface, full screen or inside a window.
#pragma once

#include "tinydesk/types.h"

namespace tinydesk {

// Starts the facility; non-zero when it can be used.
int screen_init();

// A full screen of width x height at a depth of 16, 24 or 32 bits (0: 32):
// two buffers that every flip exchanges. Drawing works in 32 bits whatever the
// depth; a 16-bit screen shows each pixel at 5 bits of red and blue and 6 of
// green. Non-zero on success.
int screen_open(int width, int height, int depth, const Text& title);

// A screen inside a window, at the desktop's depth: a width x height back
// buffer shown at (x, y) of the window's client area; with auto_stretch the picture is stretched to the client
// area less the right and bottom offsets. Non-zero on success.
int screen_open_windowed(Handle window, int x, int y, int width, int height, int auto_stretch,
                         int right_offset, int bottom_offset);

// Shows the back buffer. Mode 1 waits for the vertical blank, 0 shows at once,
// 2 sleeps in 1 ms steps until the scan line is near the bottom. A windowed
// screen first keeps to 60 frames a second and keeps its back buffer.
void screen_flip(int mode);

// Fills the back buffer with a colour (bits 24 to 31 are dropped).
void screen_clear(Colour colour);

// A canvas on the back buffer.
Canvas screen_get_canvas();

// The back buffer's width and height in pixels, 0 without a screen.
int screen_get_width();
int screen_get_height();

// Bits per pixel of the back buffer (a windowed screen has the desktop's format).
int screen_get_depth();

}  // namespace tinydesk
