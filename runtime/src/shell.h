// Handing an address to the desktop's opener (ShellExecuteA's "open" verb):
// the opener device shows it with whatever the user chose for such addresses.
#pragma once

#include "tinydesk/types.h"

namespace tinydesk {

// Starts the desktop's opener on the address (a text up to its first NUL) and
// does not wait for it. An empty address, one that starts with '-' (it would
// read as an option of the opener) or one with control characters is refused.
// The headless log tells each request ("opener", with the address and whether
// it was handed on). Answers whether the opener was started.
bool open_address(const Text& address);

}  // namespace tinydesk
