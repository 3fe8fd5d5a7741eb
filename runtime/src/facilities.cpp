#include "facilities.h"

#include <algorithm>

namespace tinydesk {

namespace {
struct Facility {
    const char* name;
    bool built;  // a facility still to come: its name is known, its script actions refused
};

// When a facility comes, its line says so here.
constexpr Facility facilities[] = {
    {"window", true},  {"screen", true},  {"keyboard", true}, {"mouse", true},   {"sprite3d", true},
    {"library", true}, {"dialog", true},  {"console", false}, {"memory", false}, {"sound", false},
    {"camera", false}, {"gadget", true},
};

const Facility* find(std::string_view name) {
    const auto found = std::find_if(std::begin(facilities), std::end(facilities),
                                    [&](const Facility& facility) { return name == facility.name; });
    return found == std::end(facilities) ? nullptr : found;
}
}  // namespace

bool known_facility(std::string_view name) { return find(name) != nullptr; }

bool facility_built(std::string_view name) {
    const Facility* facility = find(name);
    return facility != nullptr && facility->built;
}

std::string known_facility_names() {
    std::string names;
    for (const Facility& facility : facilities) {
        if (!names.empty()) names += ", ";
        names += facility.name;
    }
    return names;
}

}  // namespace tinydesk
