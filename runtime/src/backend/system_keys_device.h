// The system keys device: whether a key is held down now, whatever window of
// whatever program has the keyboard (GetAsyncKeyState's answer for Escape
// pressed in another program). On a desktop it reads the X server's keymap
// (XQueryKeymap); under Wayland no program may see keys typed into another,
// and only the program's own windows' keys count. Headless the script's keys
// are the whole system's.
#pragma once

#include <memory>

namespace tinydesk {

class SystemKeysDevice {
public:
    virtual ~SystemKeysDevice() = default;
    // Whether the key with that Windows virtual-key code is held down now;
    // false for keys it does not know and where the keys cannot be read.
    virtual bool held(int virtual_key) = 0;
};

std::unique_ptr<SystemKeysDevice> make_x11_system_keys();
std::unique_ptr<SystemKeysDevice> make_headless_system_keys();

}  // namespace tinydesk
