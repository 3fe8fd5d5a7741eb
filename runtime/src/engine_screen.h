// The screen facility's engine path, for screen.cpp.
#pragma once

#include "tinydesk/types.h"

namespace tinydesk {

// With the engine loaded: has it open its screen in the program's full screen
// (window handle, depth and title) and take its device and back buffer; false
// without the engine.
bool engine_screen_open(Handle window, int depth, const Text& title);

// With the engine loaded and outside its own flip: hands the flip to the
// engine and answers true. False otherwise: the screen flips by itself (this
// is how the engine's flip shows its picture).
bool engine_screen_flip(int mode);

// The end routine's step: frees the engine's library without calling it.
void release_engine3d();

}  // namespace tinydesk
