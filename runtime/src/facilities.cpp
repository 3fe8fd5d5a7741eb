#include "facilities.h"

#include <algorithm>

namespace tinydesk {

namespace {
struct Facility {
    const char* name;
    bool built;  // a facility still to come: its name is known, its script actions refused
    bool fails;  // whether a run may make it fail (TINYDESK_FAIL): it asks may_start
};

// When a facility comes, its line says so here.
constexpr Facility facilities[] = {
    {"window", true, true},   {"screen", true, true}, {"keyboard", true, true}, {"mouse", true, true},
    {"sprite3d", true, true}, {"library", true, true}, {"dialog", true, true},  {"console", true, true},
    {"memory", true, true},   {"sound", true, true},  {"camera", true, true},   {"gadget", true, false},
};

const Facility* find(std::string_view name) {
    const auto found = std::find_if(std::begin(facilities), std::end(facilities),
                                    [&](const Facility& facility) { return name == facility.name; });
    return found == std::end(facilities) ? nullptr : found;
}
}  // namespace

bool known_facility(std::string_view name) {
    const Facility* facility = find(name);
    return facility != nullptr && facility->fails;
}

bool facility_built(std::string_view name) {
    const Facility* facility = find(name);
    return facility != nullptr && facility->built;
}

std::string known_facility_names() {
    std::string names;
    for (const Facility& facility : facilities) {
        if (!facility.fails) continue;
        if (!names.empty()) names += ", ";
        names += facility.name;
    }
    return names;
}

}  // namespace tinydesk
