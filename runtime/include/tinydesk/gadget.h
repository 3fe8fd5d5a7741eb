// Gadget facility: controls in a window, drawn by the runtime into the
// window's client area (so a capture of the window shows them) and worked
// with the mouse and keys. Gadgets are numbered objects of their own kind;
// they go into the window opened last that takes gadgets (not one opened with
// window_no_gadget_list), and making one under a number in use replaces the
// old one. Each user action on a gadget queues event_gadget (13100) in its
// window with the gadget's number as the item (event_get_item). Operations on
// a missing gadget do nothing and answer 0.
#pragma once

#include "tinydesk/types.h"

namespace tinydesk {

// Flag of gadget_create_trackbar: the bar stands upright.
constexpr int trackbar_vertical = 2;

// A push button with a caption: a click (press and release over it), or Space
// or Return while it has the keyboard, gives its event. Answers its handle,
// or 0 without a window to put it in.
Handle gadget_create_button(int number, int x, int y, int width, int height, const Text& text, int flags = 0);

// A picture control of width x height showing the image whose handle is
// given (0: none) at its top-left corner, cut to the control; it shows the
// picture as it is when it is handed over, and shows none once that image is
// freed. Clicks, double clicks and drags on it give its event.
Handle gadget_create_image(int number, int x, int y, int width, int height, Handle image, int flags = 0);

// A track bar of range minimum to maximum, its state starting at minimum.
// Upright (flag trackbar_vertical) the state grows upwards: minimum with the
// thumb at the bottom, maximum at the top; lying, from left to right. Each
// step of a drag of the thumb, a click on the track (a page, a fifth of the
// range, towards the click), a key while it has the keyboard (arrows one
// step, Page Up and Page Down a page, Home and End to the top or left and
// the bottom or right end) and the end of each movement give its event.
Handle gadget_create_trackbar(int number, int x, int y, int width, int height, int minimum, int maximum, int flags);

// A track bar's state; 0 for other gadgets.
int gadget_get_state(int number);

// A track bar takes the state (kept within its range), a picture control
// shows the image of that handle (0: none); neither gives an event. A button
// has no state.
void gadget_set_state(int number, std::intptr_t state);

}  // namespace tinydesk
