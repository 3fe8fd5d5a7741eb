/*
 * Checks names against one fixed list by exact, case-sensitive text and joins that same list into
 * one string, so the names accepted and the names shown cannot drift apart.
 */
#include "facilities.h"

#include <algorithm>

namespace tinydesk {

namespace {
constexpr const char* facilities[] = {"window", "screen",  "keyboard", "mouse", "sprite3d", "library",
                                       "dialog", "console", "memory",   "sound", "camera"};
}  // namespace

bool known_facility(std::string_view name) {
    return std::find(std::begin(facilities), std::end(facilities), name) != std::end(facilities);
}

std::string known_facility_names() {
    std::string names;
    for (const char* facility : facilities) {
        if (!names.empty()) names += ", ";
        names += facility;
    }
    return names;
}

}  // namespace tinydesk
