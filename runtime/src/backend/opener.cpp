// The opener devices: xdg-open on a desktop, nothing headless.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <vector>

#include "backend/opener_device.h"

extern char** environ;

namespace tinydesk {

namespace {

class XdgOpener final : public OpenerDevice {
public:
    ~XdgOpener() override { reap(); }

    bool open(const std::string& address) override {
        reap();
        // The address is one argument of xdg-open's own: no shell ever reads it.
        std::string program = "xdg-open";
        std::string argument = address;
        char* arguments[] = {program.data(), argument.data(), nullptr};
        pid_t child = 0;
        if (posix_spawnp(&child, "xdg-open", nullptr, nullptr, arguments, environ) != 0) return false;
        children_.push_back(child);
        return true;
    }

private:
    // The opener is not waited for; those that have ended are reaped as we go.
    void reap() {
        std::erase_if(children_, [](pid_t child) { return waitpid(child, nullptr, WNOHANG) != 0; });
    }

    std::vector<pid_t> children_;
};

class HeadlessOpener final : public OpenerDevice {
public:
    bool open(const std::string&) override { return true; }
};

}  // namespace

std::unique_ptr<OpenerDevice> make_xdg_opener() { return std::make_unique<XdgOpener>(); }
std::unique_ptr<OpenerDevice> make_headless_opener() { return std::make_unique<HeadlessOpener>(); }

}  // namespace tinydesk
