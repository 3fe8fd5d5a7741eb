// The one list of the runtime's facility names: those a headless run may
// make fail (TINYDESK_FAIL), those that Backend::may_start is asked about, and
// whether the runtime has each facility yet. A name not in the list is
// refused before the program starts; a script action for a facility the
// runtime does not have yet is refused when the script is read.
#pragma once

#include <string>
#include <string_view>

namespace tinydesk {

// Whether TINYDESK_FAIL may name it: a facility that asks Backend::may_start.
bool known_facility(std::string_view name);
// Whether the runtime has that facility now (false for unknown names too).
bool facility_built(std::string_view name);
// The names TINYDESK_FAIL may give, comma-separated, in the list's order.
std::string known_facility_names();

}  // namespace tinydesk
