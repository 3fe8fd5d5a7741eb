// Ending the run from inside the runtime (limits, endless waits, failures).
#pragma once

#include "tinydesk/types.h"

namespace tinydesk {

// Notes why the run ends, then runs the end routine: exit code 0.
[[noreturn]] void end_program(const char* reason);

// The variant the program was built for (tests of the runtime may change it).
void draw_select_variant(DrawingVariant variant);

// Release steps of the facilities, called by the end routine.
void release_screen();
void release_images();
void release_sprites();
void release_drawing();
void release_movies();
void release_console();
void release_memory();

}  // namespace tinydesk
