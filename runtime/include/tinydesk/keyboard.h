// Keyboard facility: the keys read once per frame, by scan code.
#pragma once

#include "tinydesk/types.h"

namespace tinydesk {

// Starts the facility; non-zero when keys can be read.
int keyboard_init();

// Reads the state of every key as it is at this moment. A key pressed and
// let go between two examinations is never seen down (its character is still
// typed).
void keyboard_examine();

// 128 when the key was down at the last examination, else 0.
int keyboard_is_down(int scan_code);

// 1 when the key was down at the examination before the last and up at the last.
int keyboard_was_released(int scan_code);

// The characters typed since the previous call: one per key released before
// an examination since then, in scan-code order; Return and Backspace give none.
Text keyboard_read_chars();

}  // namespace tinydesk
