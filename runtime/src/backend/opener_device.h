// The opener device: hands an address (a web address or a file) to the
// desktop's own opener, which shows it with whatever the user has chosen for
// it. On a desktop that is xdg-open, started with the address as its one
// argument (never through a shell) and not waited for; headless nothing is
// started (the runtime's log tells the request).
#pragma once

#include <memory>
#include <string>

namespace tinydesk {

class OpenerDevice {
public:
    virtual ~OpenerDevice() = default;
    // Starts the opener on the address; false when it cannot be started.
    virtual bool open(const std::string& address) = 0;
};

std::unique_ptr<OpenerDevice> make_xdg_opener();
std::unique_ptr<OpenerDevice> make_headless_opener();

}  // namespace tinydesk
