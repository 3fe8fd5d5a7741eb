// Mouse facility: the buttons of a screen program, read once per frame.
#pragma once

namespace tinydesk {

// Starts the facility; non-zero when the mouse can be read.
int mouse_init();

// Reads the buttons as they are at this moment. A click that begins and ends
// between two examinations is missed.
void mouse_examine();

// Non-zero when the button (1 left, 2 right, 3 middle) was down at the last examination.
int mouse_is_pressed(int button);

}  // namespace tinydesk
