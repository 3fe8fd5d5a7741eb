// The pacing contract for a screen of the immediate kind (line-swirl's).
#include "tinydesk/program.h"

#define PACING_IMMEDIATE
const tinydesk::ProgramDescription tinydesk::program_description{
    "runtime_pacing_immediate_test", "tests", tinydesk::DrawingVariant::none, tinydesk::ScreenKind::immediate};

#include "runtime_pacing_test.cpp"
