// The one list of the runtime's facility names: those a headless run may
// make fail (TINYDESK_FAIL) and those that Backend::may_start is asked about.
// A name not in the list is refused before the program starts.
#pragma once

#include <string>
#include <string_view>

namespace tinydesk {

// Whether TINYDESK_FAIL may name it.
bool known_facility(std::string_view name);
// The known names, comma-separated, in the list's order.
std::string known_facility_names();

}  // namespace tinydesk
