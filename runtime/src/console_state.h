// What the console facility shares with the Windows calls and the end routine.
#pragma once

#include <cstdint>

namespace tinydesk {

// The byte in a cell of the open console; false when none is open or the
// cell lies outside the grid.
bool console_cell(int x, int y, std::uint8_t& byte);

}  // namespace tinydesk
