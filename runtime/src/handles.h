// System handles: one allocator for every kind (windows, drawing contexts,
// images, sprites, 3D sprites, movies, fonts, gadgets, files, libraries ...),
// so that no two handles a program is given are ever equal, whatever their
// kinds and however long the program runs. Handles count up from
// first_handle in 64 bits and are never handed out twice; the desktop's own
// handles lie below that, so no handle ever meets them.
#pragma once

#include "tinydesk/types.h"

namespace tinydesk {

// GetDesktopWindow()'s handle and the desktop's device context (GetDC).
constexpr Handle desktop_window_handle = 0x10010;
constexpr Handle desktop_context_handle = 0x50000;
constexpr Handle first_handle = 0x100000;

// A handle never handed out before.
Handle new_handle();

}  // namespace tinydesk
