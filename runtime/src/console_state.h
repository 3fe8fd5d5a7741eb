// What the console facility shares with the Windows calls and the end routine.
#pragma once

#include <cstdint>

#include "tinydesk/types.h"

namespace tinydesk {

// The byte in a cell of the open console; false when none is open or the
// cell lies outside the grid.
bool console_cell(int x, int y, std::uint8_t& byte);

// The open console's output handle (GetStdHandle), 0 when none is open.
Handle console_output_handle();

}  // namespace tinydesk
