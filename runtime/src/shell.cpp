/*
 * Checks an address, passes it to the backend's opener device and journals the request, refused or
 * not.
 */
#include "shell.h"

#include <algorithm>
#include <string>

#include "backend/backend.h"
#include "backend/opener_device.h"
#include "journal.h"

namespace tinydesk {

bool open_address(const Text& address) {
    const std::string given = address.c_str();
    // Read as unsigned, bytes from 0x80 up pass instead of counting as negative.
    const bool plain = !given.empty() && given.front() != '-' &&
                       std::none_of(given.begin(), given.end(), [](unsigned char c) { return c < 0x20 || c == 0x7F; });
    const bool started = plain && backend().opener().open(given);
    journal("opener", {{"address", given}, {"started", started}});
    return started;
}

}  // namespace tinydesk
