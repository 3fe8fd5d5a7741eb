// A program test links the runtime only to replay its rules (random draws,
// rounding); this says which program it is. The runtime's own tests name
// themselves, and this one is then not linked in.
#include "tinydesk/program.h"

const tinydesk::ProgramDescription tinydesk::program_description{"program-test", "tests",
                                                                 tinydesk::DrawingVariant::context};
