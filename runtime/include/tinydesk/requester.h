// Requester facility: modal dialogs. Each waits until the user answers it;
// a dialog that cannot be shown answers as if it had been cancelled.
#pragma once

#include "tinydesk/types.h"

namespace tinydesk {

// Lets the user pick a colour, starting from black; -1 when cancelled.
Colour requester_colour();

// Lets the user pick an existing file to open, in a dialog titled `title`
// that starts at `default_file` (a file or a folder; empty: the current
// folder). `pattern` lists filters as name and pattern pairs, such as
// "GF|*.gf|All|*.*" (several patterns of one filter are separated by ';');
// filter `index` (from 0) is chosen at the start; an empty pattern filters
// nothing. Answers the chosen path, or an empty text when cancelled.
Text requester_open_file(const Text& title, const Text& default_file, const Text& pattern, int index = 0);

// Shows `text` under `title` with one OK button and waits until it is
// dismissed (flags 0, the only kind there is). Answers 1 (OK), or 0 when the
// box could not be shown.
int requester_message(const Text& title, const Text& text, int flags = 0);

}  // namespace tinydesk
