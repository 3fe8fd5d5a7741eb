// Ending the run from inside the runtime (limits, endless waits, failures).
#pragma once

#include <string>

#include "tinydesk/types.h"

namespace tinydesk {

// Notes why the run ends, then runs the end routine: exit code 0 (3 after a
// failed output).
[[noreturn]] void end_program(const char* reason);

// Output that was asked for cannot be written (the log, a capture): says so
// on standard error and ends the run with exit code 3, at once or, when the
// end routine is already running, when it is done.
void output_failed(const std::string& message);

// The variant the program was built for (tests of the runtime may change it).
void draw_select_variant(DrawingVariant variant);

// Release steps of the facilities, called by the end routine.
void release_screen();
void release_images();
void release_sprites();
void release_sprites3d();
void release_drawing();
void release_movies();
void release_wave_out();
void release_memory();
void release_libraries();
void release_fonts();
void release_files();
void release_gadgets();
void release_console();

}  // namespace tinydesk
