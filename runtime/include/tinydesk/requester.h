// Requester facility: modal dialogs.
#pragma once

#include "tinydesk/types.h"

namespace tinydesk {

// Lets the user pick a colour, starting from black; -1 when cancelled.
Colour requester_colour();

}  // namespace tinydesk
