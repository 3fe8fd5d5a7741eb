// Start and end of a program, and delays.
#pragma once

#include <cstdint>

#include "tinydesk/types.h"

namespace tinydesk {

// What the build says of the program it links into (generated per program).
// The kind of windowed screen the program's screen facility builds: the paced
// one keeps to 60 frames a second; the immediate one presents at once, waiting
// for nothing in mode 0 (line-swirl's).
enum class ScreenKind { paced, immediate };

struct ProgramDescription {
    const char* name;
    const char* family;
    DrawingVariant variant;
    ScreenKind screen = ScreenKind::paced;
};
extern const ProgramDescription program_description;

// Before the program's first statement: settles the backend, the drawing
// variant and the facilities' start-up state. Bad headless settings end the
// run here with a message.
void ProgramStart();

// The end routine: closes every window and screen, frees every object,
// releases keyboard and mouse, and ends the process with exit code 0.
[[noreturn]] void ProgramEnd();

// Sleeps at least ms milliseconds.
void runtime_delay(int ms);

}  // namespace tinydesk
