// The headless system keys: the script's keys are the whole desktop's.
#include "backend/system_keys_device.h"
#include "input.h"

namespace tinydesk {

namespace {
class HeadlessSystemKeys final : public SystemKeysDevice {
public:
    bool held(int virtual_key) override { return input_virtual_key_held(virtual_key); }
};
}  // namespace

std::unique_ptr<SystemKeysDevice> make_headless_system_keys() { return std::make_unique<HeadlessSystemKeys>(); }

}  // namespace tinydesk
