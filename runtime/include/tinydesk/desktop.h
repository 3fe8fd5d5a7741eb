// Desktop facility: the size and depth of the displays, desktop 0 the primary.
#pragma once

namespace tinydesk {

// Reads the displays; answers how many there are.
int desktop_examine();
int desktop_get_width(int desktop);
int desktop_get_height(int desktop);
int desktop_get_depth(int desktop);

}  // namespace tinydesk
